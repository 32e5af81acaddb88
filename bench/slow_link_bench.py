#!/usr/bin/python3
"""Live publishing over a slow link, and the round trips of one publish.

SFTP: sshd and vsftpd of the tests (the build's secure_test_servers, which needs root for its
test account), bench/delay_proxy.py in front of sshd with each round trip given; for each,
`tarnwick-cli publish --watch` of each program given, one QSO appended at a time (10 times):
how long after the settle time ends the changed TXT file stands whole on the server, in
milliseconds and in round trips (median of 10, and the worst).

FTP (pyftpdlib) and FTP with TLS (vsftpd): the commands that one publish after an appended QSO
sends, counted from the server's command log, and the round trips they make: one for each
command, one for each data connection (its TCP handshake) and, over TLS, one more for its
handshake (a resumed session); a publish that logs in anew adds the control connection's TCP
handshake and, over TLS, its full handshake (two).

    bench/slow_link_bench.py BUILD_DIR [--baseline OTHER_TARNWICK_CLI] [--rtts 50 150]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from live_publish_bench import Lines  # noqa: E402

PROXY = os.path.join(HERE, "delay_proxy.py")
FTP_SERVER = os.path.join(HERE, "..", "tests", "support", "ftp_server.py")
SETTLE = 1.0
APPENDS = 10
HEADER = "Bench\r\n<EOH>\r\n"


def qso(call):
    return ("<CALL:%d>%s <QSO_DATE:8>20261217 <TIME_ON:4>2120 <BAND:3>20m <MODE:3>SSB <EOR>\r\n"
            % (len(call), call))


class Station:
    """A copy of a tarnwick-cli in a folder of its own (its Tarnwick.ini beside it), with a
    station whose small log is published to `host` `remote_dir`."""

    def __init__(self, cli, work, name, host, remote_dir, user, password):
        self.dir = os.path.join(work, name)
        os.makedirs(os.path.join(self.dir, "app"))
        os.makedirs(os.path.join(self.dir, "station"))
        self.cli = os.path.join(self.dir, "app", "tarnwick-cli")
        shutil.copy(cli, self.cli)
        self.adif = os.path.join(self.dir, "station", "log.adi")
        with open(self.adif, "w", newline="") as f:
            f.write(HEADER + "".join(qso("SP%dA" % n) for n in range(50)))
        self.env = dict(os.environ, TARNWICK_FTP_PASSWORD=password)
        self.user = user
        subprocess.run([self.cli, "config", "set", "--slot", "1", "--host", host,
                        "--remote-dir", remote_dir, "--local-dir",
                        os.path.join(self.dir, "station") + "/", "--adif", self.adif],
                       check=True, stdout=subprocess.DEVNULL, cwd=self.dir)

    def watch(self, extra=()):
        proc = subprocess.Popen([self.cli, "publish", "--slot", "1", "--user", self.user,
                                 "--watch", "--settle", str(SETTLE)] + list(extra),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env,
                                cwd=self.dir)
        return proc, Lines(proc.stdout)

    def append(self, call):
        with open(self.adif, "ab") as f:
            f.write(qso(call).encode())


def stop(proc):
    proc.send_signal(2)
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def wait_for(path, text, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with open(path, "rb") as f:
                if text in f.read():
                    return time.monotonic()
        except OSError:
            pass
        time.sleep(0.001)
    raise RuntimeError("%s never held %r" % (path, text))


def secure_servers(build):
    proc = subprocess.Popen([os.path.join(build, "bin", "secure_test_servers")],
                            stdout=subprocess.PIPE, text=True)
    facts = {}
    for line in proc.stdout:
        key, _, value = line.strip().partition(" ")
        facts[key] = value.split()
        if key == "READY":
            break
    return proc, facts


def sftp_latencies(cli, work, name, facts, rtt):
    """Medians and worst of the appended QSO on the server after the settle time, through a
    proxy of `rtt` ms."""
    sftp_port, fingerprint = facts["SFTP"]
    user, password = facts["USER"]
    home = facts["DIR"][0]
    proxy = subprocess.Popen(["/usr/bin/python3", PROXY, "--to", sftp_port, "--rtt", str(rtt)],
                             stdout=subprocess.PIPE, text=True)
    port = proxy.stdout.readline().split()[1]
    remote = os.path.join(home, "sftp", "%s-%d" % (name, rtt))
    os.makedirs(remote)
    shutil.chown(remote, user, user)
    station = Station(cli, work, "%s-%d" % (name, rtt), "sftp://127.0.0.1:%s" % port, remote,
                      user, password)
    watch, out = station.watch(["--fingerprint", fingerprint])
    try:
        out.wait(1, timeout=120)
        latencies = []
        for n in range(APPENDS):
            call = "Q%dR%d" % (n, rtt)
            lines = out.count()
            station.append(call)
            written = time.monotonic()
            arrived = wait_for(os.path.join(remote, "Q.TXT"), call.encode())
            latencies.append(arrived - written - SETTLE)
            out.wait(lines + 1)
            time.sleep(0.3)
    finally:
        stop(watch)
        proxy.terminate()
        proxy.wait()
    return statistics.median(latencies), max(latencies)


def commands_of_a_publish(station, commands, count_commands, extra=()):
    """The commands the server took during the second publish after two appends, and the
    logins among them."""
    watch, out = station.watch(extra)
    try:
        out.wait(1, timeout=120)
        station.append("Q1CMD")
        out.wait(2)
        time.sleep(0.5)
        before = count_commands()
        station.append("Q2CMD")
        out.wait(3)
        time.sleep(0.5)
        taken = commands()[before:count_commands()]
    finally:
        stop(watch)
    return taken


def round_trips(taken, tls):
    names = [c.split()[0].upper() for c in taken if c.split()]
    logins = names.count("USER")
    data = sum(1 for n in names if n in ("STOR", "RETR", "LIST", "NLST"))
    rtts = len(names) + data * (2 if tls else 1) + logins * (3 if tls else 1)
    return names, logins, rtts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--baseline", default="/work/main/build/bin/tarnwick-cli")
    parser.add_argument("--rtts", type=int, nargs="+", default=[50, 150])
    args = parser.parse_args()
    programs = [("this", os.path.join(args.build, "bin", "tarnwick-cli")),
                ("baseline", args.baseline)]
    work = tempfile.mkdtemp(prefix="tarnwick-slow-")
    servers, facts = secure_servers(args.build)
    try:
        print("| round trip | program | settle end -> Q.TXT on the SFTP server, median / worst"
              " of %d | in round trips (median) |" % APPENDS)
        print("|---|---|---|---|")
        for rtt in args.rtts:
            for name, cli in programs:
                median, worst = sftp_latencies(cli, work, name, facts, rtt)
                print("| %d ms | %s | %.0f ms / %.0f ms | %.1f |" % (
                    rtt, name, median * 1000, worst * 1000, median * 1000 / rtt), flush=True)

        print()
        print("| transport | program | commands of one publish after an appended QSO | logins |"
              " round trips |")
        print("|---|---|---|---|---|")
        user, password = facts["USER"]
        home = facts["DIR"][0]
        ftp_root = os.path.join(work, "ftp")
        os.makedirs(os.path.join(ftp_root, "logs"))
        ftp = subprocess.Popen(["/usr/bin/python3", FTP_SERVER, "--root", ftp_root, "--user",
                                "bench", "--password", "bench"], stdout=subprocess.PIPE)
        ftp_lines = Lines(ftp.stdout)
        ftp_port = ftp_lines.wait(1)[1].split()[1]

        def ftp_commands():
            return [line[4:] for _, line in ftp_lines.items if line.startswith("CMD ")]

        ftpes_port, ftpes_fingerprint = facts["FTPES"]
        for name, cli in programs:
            station = Station(cli, work, "ftp-" + name, "ftp://127.0.0.1:%s" % ftp_port,
                              "/logs", "bench", "bench")
            taken = commands_of_a_publish(station, ftp_commands, lambda: len(ftp_commands()))
            names, logins, rtts = round_trips(taken, False)
            print("| FTP | %s | %s | %d | %d |" % (name, " ".join(names), logins, rtts),
                  flush=True)

            remote = os.path.join(home, "ftpes", "bench-" + name)
            os.makedirs(remote)
            shutil.chown(remote, user, user)
            station = Station(cli, work, "ftpes-" + name, "ftpes://127.0.0.1:%s" % ftpes_port,
                              remote, user, password)
            log = facts["FTPESLOG"][0]

            def ftpes_commands():
                with open(log, errors="replace") as f:
                    return [line.split('", "', 1)[1].rstrip('"\n') for line in f
                            if "FTP command:" in line and '", "' in line]

            taken = commands_of_a_publish(station, ftpes_commands, lambda: len(ftpes_commands()),
                                          ["--fingerprint", ftpes_fingerprint])
            names, logins, rtts = round_trips(taken, True)
            print("| FTP with TLS | %s | %s | %d | %d |" % (name, " ".join(names), logins, rtts),
                  flush=True)
        ftp.terminate()
        ftp.wait()
    finally:
        servers.terminate()
        servers.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
