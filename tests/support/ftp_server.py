#!/usr/bin/python3
"""FTP server for the tests: pyftpdlib on 127.0.0.1, one user, faults on request.

Prints "READY <port>" once it listens, then "CMD <command line>" for every command it
receives, its bytes as they came (the password masked as "PASS ****"), each line flushed at
once. When it cannot listen it prints "ERROR <reason>" and exits with status 1. Commands
that are not UTF-8 are kept as their bytes, in the file names too, and replies carry them back.

Faults (--fault, repeatable):
  refuse-greeting        greet every client with 421 and close the connection
  not-ftp-greeting       greet every client with a line that is no FTP reply, then wait
  refuse-login           answer every PASS with 530
  refuse-cwd             answer every CWD with 550
  refuse-stor:NAME       answer STOR NAME with 553
  break-stor:NAME        break the data connection of STOR NAME after its first bytes (426)
  drop-stor:NAME         close the control connection during the data transfer of STOR NAME
  drop-after-stor:NAME   close the control connection after STOR NAME completed (226)
  exit-stor:NAME         end the server's process during the data transfer of STOR NAME
  slow-stor:NAME         hold the server for a second once it has taken STOR NAME (every store
                         of NAME, an empty file's too: the client is in the middle of it)
  refuse-rename          answer every RNFR with 502, as a server without the command does
  keep-existing          answer RNTO to a file that exists with 553, as servers whose rename
                         cannot replace do
  disk-full-while:PATH   while the file PATH exists, refuse every store after its first bytes
                         with 552, as a server whose disk is full does (what came stays)
  idle-timeout:SECONDS   close a control connection idle that long, after a 421 reply
  ignore-noop            never answer NOOP
"""

import argparse
import logging
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def parse_faults(values):
    faults = {}
    for value in values:
        name, _, arg = value.partition(":")
        faults.setdefault(name, set()).add(arg)
    return faults


# Command lines are decoded as UTF-8 with the bytes that are not UTF-8 kept as surrogates, so
# that encoding them the same way gives the bytes that came.
BYTES_KEPT = "surrogateescape"


def report(line):
    sys.stdout.buffer.write(line.encode("utf8", BYTES_KEPT) + b"\n")
    sys.stdout.buffer.flush()


class FaultyDTPHandler(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self._closed or self.file_obj is None or self.tot_bytes_received == 0:
            return
        name = os.path.basename(self.file_obj.name)
        faults = self.cmd_channel.faults
        if name in faults.get("exit-stor", ()):
            self.file_obj.flush()
            os._exit(3)
        if any(os.path.exists(flag) for flag in faults.get("disk-full-while", ())):
            self.file_obj.flush()
            self._resp = ("552 Disk full: %s not stored." % name, logging.warning)
            self.close()
        elif name in faults.get("break-stor", ()):
            self._resp = ("426 Transfer of %s broken off." % name, logging.warning)
            self.close()
        elif name in faults.get("drop-stor", ()):
            self._resp = None
            control = self.cmd_channel
            self.close()
            control.close()

    handle_read_event = handle_read  # the library binds the event to its own handle_read


class FaultyHandler(FTPHandler):
    dtp_handler = FaultyDTPHandler
    faults = {}
    unicode_errors = BYTES_KEPT

    def push(self, s):
        super(FTPHandler, self).push(s.encode("utf8", BYTES_KEPT))

    def get_repr_info(self, as_str=False, extra_info=False):
        # The library's own account looks into the data channel's file, which the faults may
        # have closed already.
        info = {"remote": "%s:%s" % (self.remote_ip, self.remote_port)}
        return "remote=%s" % info["remote"] if as_str else info

    def handle(self):
        if "refuse-greeting" in self.faults:
            self.push("421 Service not available.\r\n")
            self.close_when_done()
            return
        if "not-ftp-greeting" in self.faults:
            self.push("SSH-2.0-OpenSSH_9.2\r\n")
            return
        super().handle()

    def pre_process_command(self, line, cmd, arg):
        report("CMD " + ("PASS ****" if cmd == "PASS" else line))
        return super().pre_process_command(line, cmd, arg)

    def ftp_NOOP(self, line):
        if "ignore-noop" in self.faults:
            return
        return super().ftp_NOOP(line)

    def ftp_PASS(self, line):
        if "refuse-login" in self.faults:
            self.respond("530 Login refused.")
            return
        return super().ftp_PASS(line)

    def ftp_CWD(self, path):
        if "refuse-cwd" in self.faults:
            self.respond("550 No access to this directory.")
            return
        return super().ftp_CWD(path)

    def ftp_STOR(self, file, mode="w"):
        name = os.path.basename(file)
        if name in self.faults.get("refuse-stor", ()):
            self.respond("553 Storing %s refused." % name)
            return
        result = super().ftp_STOR(file, mode)
        if name in self.faults.get("slow-stor", ()):
            time.sleep(1)
        return result

    def ftp_RNFR(self, path):
        if "refuse-rename" in self.faults:
            self.respond("502 Command RNFR not implemented.")
            return
        return super().ftp_RNFR(path)

    def ftp_RNTO(self, path):
        if "keep-existing" in self.faults and os.path.exists(path):
            self.respond("553 %s exists." % os.path.basename(path))
            self._rnfr = None
            return
        return super().ftp_RNTO(path)

    def on_file_received(self, file):
        if os.path.basename(file) in self.faults.get("drop-after-stor", ()):
            self.close_when_done()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fault", action="append", default=[])
    args = parser.parse_args()

    logging.basicConfig(level=logging.ERROR)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    FaultyHandler.authorizer = authorizer
    FaultyHandler.faults = parse_faults(args.fault)
    for seconds in FaultyHandler.faults.get("idle-timeout", ()):
        FaultyHandler.timeout = float(seconds)
    try:
        server = FTPServer(("127.0.0.1", args.port), FaultyHandler)
    except OSError as error:
        report("ERROR cannot listen on 127.0.0.1 port %d: %s" % (args.port, error.strerror))
        return 1
    report("READY %d" % server.address[1])
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
