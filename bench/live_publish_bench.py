#!/usr/bin/python3
"""Live publishing on loopback against the pyftpdlib server of the tests.

For each log size: `tarnwick-cli publish --watch` on a generated log; one QSO appended at a time
(20 times): how long after the settle time ends the changed TXT file stands whole on the server,
and how many files each such publish stores; the CPU time of the idle watch over 60 s; the
resident memory over many publishes (a watch with --settle 0, one append per publish) and the
CPU time of the watch per publish in that run (user and system, the first publish left out).

    bench/live_publish_bench.py BUILD_DIR [--counts 100000 1000000] [--idle 60]
                                [--publishes 1000 50]

BUILD_DIR holds bin/tarnwick-cli and bin/adif_generator. The generated logs are kept in
bench/data as run_bench.sh keeps them.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "support", "ftp_server.py")
SETTLE = 2.0


class Lines:
    """The lines a process prints, each with the time it came, read on a thread."""

    def __init__(self, stream):
        self.items = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            with self.cond:
                self.items.append((time.monotonic(), raw.decode("utf8", "replace").rstrip("\n")))
                self.cond.notify_all()

    def wait(self, count, timeout=600):
        end = time.monotonic() + timeout
        with self.cond:
            while len(self.items) < count:
                left = end - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no line %d; got %r" % (count, self.items[-3:]))
                self.cond.wait(left)
            return self.items[count - 1]

    def count(self):
        with self.cond:
            return len(self.items)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def qso(n):
    call = "Q%dBEN" % n
    return call, ("<CALL:%d>%s <QSO_DATE:8>20261217 <TIME_ON:4>2120 <BAND:3>20m <MODE:3>SSB "
                  "<EOR>\r\n" % (len(call), call))


def append(path, text):
    with open(path, "ab") as f:
        f.write(text.encode())


def start_watch(cli, work, settle):
    env = dict(os.environ, TARNWICK_FTP_PASSWORD="bench")
    proc = subprocess.Popen([cli, "publish", "--slot", "1", "--user", "bench", "--watch",
                             "--settle", str(settle)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, cwd=work)
    return proc, Lines(proc.stdout)


def stop(proc):
    proc.send_signal(2)
    proc.wait(timeout=10)


def bench(build, count, idle, publishes):
    data = os.path.join(HERE, "data")
    os.makedirs(data, exist_ok=True)
    source = os.path.join(data, "log-%d.adi" % count)
    if not os.path.exists(source) or os.path.getsize(source) == 0:
        with open(source, "wb") as f:
            subprocess.run([os.path.join(build, "bin", "adif_generator"), str(count)], stdout=f,
                           check=True)
    work = tempfile.mkdtemp(prefix="tarnwick-live-")
    try:
        for sub in ("app", "station", "ftp/logs"):
            os.makedirs(os.path.join(work, sub))
        cli = os.path.join(work, "app", "tarnwick-cli")
        shutil.copy(os.path.join(build, "bin", "tarnwick-cli"), cli)
        adif = os.path.join(work, "station", "log.adi")
        shutil.copy(source, adif)

        server = subprocess.Popen(["/usr/bin/python3", SERVER, "--root", os.path.join(work, "ftp"),
                                   "--user", "bench", "--password", "bench"],
                                  stdout=subprocess.PIPE)
        commands = Lines(server.stdout)
        port = int(commands.wait(1)[1].split()[1])
        subprocess.run([cli, "config", "set", "--slot", "1", "--host",
                        "ftp://127.0.0.1:%d" % port, "--remote-dir", "/logs", "--local-dir",
                        os.path.join(work, "station") + "/", "--adif", adif], check=True,
                       stdout=subprocess.DEVNULL)
        result = {"count": count}

        watch, out = start_watch(cli, work, SETTLE)
        out.wait(1)
        first_publish = out.items[0][1]
        latencies, stored = [], []
        for n in range(20):
            call, text = qso(n)
            before = commands.count()
            lines = out.count()
            append(adif, text)
            written = time.monotonic()
            remote = os.path.join(work, "ftp", "logs", "Q.TXT")
            while True:  # the changed file on the server, whole, with the new QSO
                try:
                    with open(remote, "rb") as f:
                        if f.read().endswith(call.encode()):
                            break
                except OSError:
                    pass
                time.sleep(0.002)
            latencies.append(time.monotonic() - written - SETTLE)
            out.wait(lines + 1)
            time.sleep(0.2)
            names = set()
            for _, line in commands.items[before:]:
                parts = line.split()
                if len(parts) == 3 and parts[1] in ("STOR", "RNTO") and \
                        parts[2] != "tarnwick-upload.tmp":
                    names.add(parts[2])
            stored.append(len(names))
        result["latency_median"] = statistics.median(latencies)
        result["latency_worst"] = max(latencies)
        result["stored"] = statistics.mean(stored)
        result["first_publish"] = first_publish

        time.sleep(1)
        cpu = cpu_seconds(watch.pid)
        time.sleep(idle)
        result["idle_cpu"] = cpu_seconds(watch.pid) - cpu
        result["idle_seconds"] = idle
        stop(watch)

        watch, out = start_watch(cli, work, 0)
        out.wait(1)
        rss = {1: rss_kib(watch.pid)}
        cpu = cpu_seconds(watch.pid)
        for n in range(1, publishes):
            lines = out.count()
            append(adif, qso(100 + n)[1])
            out.wait(lines + 1)
            if n + 1 in (10, 100, publishes):
                rss[n + 1] = rss_kib(watch.pid)
        result["cpu_per_publish"] = (cpu_seconds(watch.pid) - cpu) / max(publishes - 1, 1)
        result["rss"] = rss
        stop(watch)
        server.terminate()
        server.wait()
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--counts", type=int, nargs="+", default=[100000, 1000000])
    parser.add_argument("--idle", type=int, default=60)
    parser.add_argument("--publishes", type=int, nargs="+", default=[1000, 50])
    args = parser.parse_args()
    print("| QSOs | settle end -> TXT on server, median / worst of 20 | files stored per QSO |"
          " idle CPU | CPU per publish | RSS after 1 / 10 / 100 / N publishes (KiB) |")
    print("|---|---|---|---|---|---|")
    for i, count in enumerate(args.counts):
        n = args.publishes[min(i, len(args.publishes) - 1)]
        r = bench(args.build, count, args.idle, n)
        rss = " / ".join("%d" % r["rss"][k] for k in sorted(r["rss"]))
        print("| %d | %.3f s / %.3f s | %.1f | %.3f s in %d s | %.1f ms | %s (N = %d) |" % (
            r["count"], r["latency_median"], r["latency_worst"], r["stored"], r["idle_cpu"],
            r["idle_seconds"], 1000 * r["cpu_per_publish"], rss, n), flush=True)
        print("first publish: " + r["first_publish"], file=sys.stderr)


if __name__ == "__main__":
    main()
