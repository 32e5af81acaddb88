#!/usr/bin/python3
"""Starts FTP test servers (ftp_server.py) for tests that cannot start the build machine's
Python themselves: the Windows build's tests under Wine. Listens on 127.0.0.1 at a free port
and prints "READY <port>" once it does.

Each connection asks for one server: a line of ftp_server.py's options separated by tabs. The
server's output goes back on the connection as it comes; the connection is closed when the
server ends. When the test closes its side, the server is stopped, and the connection closed
once it has ended (so its port is free again).
"""

import os
import socket
import subprocess
import sys
import threading

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ftp_server.py")


def read_line(connection):
    line = b""
    while not line.endswith(b"\n"):
        part = connection.recv(4096)
        if not part:
            break
        line += part
    return line.rstrip(b"\n")


def relay_output(server, connection):
    for chunk in iter(lambda: server.stdout.read1(4096), b""):
        try:
            connection.sendall(chunk)
        except OSError:
            return
    try:
        connection.shutdown(socket.SHUT_WR)  # the server ended: the test reads the end
    except OSError:
        pass


def serve(connection):
    with connection:
        options = read_line(connection).split(b"\t")
        server = subprocess.Popen([sys.executable, SERVER] + options,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        output = threading.Thread(target=relay_output, args=(server, connection), daemon=True)
        output.start()
        # Anything the test sends now, or its side closing, stops the server.
        try:
            connection.recv(1)
        except OSError:
            pass
        server.terminate()
        server.wait()
        output.join()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("READY %d" % listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
