#!/usr/bin/python3
"""`publish --listen` on loopback against the pyftpdlib server of the tests, on a generated log.

A QSO datagram (plain ADIF, as WSJT-X's secondary server sends it) at a time, 20 times: how
long after the settle time ends its TXT file stands whole on the server. A burst of QSO
datagrams (1,000 in 10 s, each sent twice, as WSJT-X announces a QSO twice): every QSO in the
ADIF file once, and how many publishes they took. The CPU time of the idle listener; its
resident memory over many QSOs received (--settle 0: a publish after each batch).

    bench/listen_bench.py BUILD_DIR [--count 100000] [--burst 1000 10] [--idle 60]
                          [--received 10000]

BUILD_DIR holds bin/tarnwick-cli and bin/adif_generator. The generated log is kept in
bench/data as run_bench.sh keeps it.
"""

import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from live_publish_bench import HERE, SERVER, Lines, cpu_seconds, rss_kib

SETTLE = 2.0


def record(call, minute):
    """A QSO of its own call and start minute, as one ADIF record."""
    time_on = "%02d%02d" % (minute // 60 % 24, minute % 60)
    return ("<CALL:%d>%s <QSO_DATE:8>20261218 <TIME_ON:4>%s <BAND:3>20m <MODE:3>FT8 <EOR>"
            % (len(call), call, time_on)).encode()


def wait_for(predicate, timeout=120):
    end = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > end:
            raise RuntimeError("timed out")
        time.sleep(0.002)


def remote_holds(path, call):
    try:
        with open(path, "rb") as f:
            return call.encode() in f.read()
    except OSError:
        return False


def lines_with(out, text):
    with out.cond:
        return sum(1 for _, line in out.items if text in line)


def start_listen(cli, work, port, settle):
    env = dict(os.environ, TARNWICK_FTP_PASSWORD="bench")
    proc = subprocess.Popen([cli, "publish", "--slot", "1", "--user", "bench", "--listen",
                             "adif:%d" % port, "--settle", str(settle)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, cwd=work)
    return proc, Lines(proc.stdout)


def stop(proc):
    proc.send_signal(2)
    proc.wait(timeout=10)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def bench(build, count, burst, burst_seconds, idle, received):
    data = os.path.join(HERE, "data")
    os.makedirs(data, exist_ok=True)
    source = os.path.join(data, "log-%d.adi" % count)
    if not os.path.exists(source) or os.path.getsize(source) == 0:
        with open(source, "wb") as f:
            subprocess.run([os.path.join(build, "bin", "adif_generator"), str(count)], stdout=f,
                           check=True)
    work = tempfile.mkdtemp(prefix="tarnwick-listen-")
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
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
        ftp_port = int(commands.wait(1)[1].split()[1])
        subprocess.run([cli, "config", "set", "--slot", "1", "--host",
                        "ftp://127.0.0.1:%d" % ftp_port, "--remote-dir", "/logs", "--local-dir",
                        os.path.join(work, "station") + "/", "--adif", adif], check=True,
                       stdout=subprocess.DEVNULL)
        result = {"count": count}
        port = free_port()
        target = ("127.0.0.1", port)

        listen, out = start_listen(cli, work, port, SETTLE)
        out.wait(1)
        result["first_publish"] = out.items[0][1]
        remote = os.path.join(work, "ftp", "logs", "L.TXT")
        latencies = []
        for n in range(20):
            call = "L%dLAT" % n
            published = lines_with(out, "Opublikowano")
            sender.sendto(record(call, n), target)
            sent = time.monotonic()
            wait_for(lambda: remote_holds(remote, call))
            latencies.append(time.monotonic() - sent - SETTLE)
            wait_for(lambda: lines_with(out, "Opublikowano") > published)
            time.sleep(0.2)
        result["latency"] = (statistics.median(latencies), max(latencies))

        # The burst: each QSO sent twice, as type 5 and type 12 of one WSJT-X would.
        publishes = lines_with(out, "Opublikowano")
        start = time.monotonic()
        for n in range(burst):
            due = start + burst_seconds * n / burst
            while time.monotonic() < due:
                time.sleep(0.0005)
            datagram = record("B%dBST" % n, 1000 + n)
            sender.sendto(datagram, target)
            sender.sendto(datagram, target)
        last = "B%dBST" % (burst - 1)
        wait_for(lambda: remote_holds(os.path.join(work, "ftp", "logs", "B.TXT"), last), 300)
        time.sleep(SETTLE + 1)
        with open(adif, "rb") as f:
            text = f.read()
        found = [text.count(b">B%dBST " % n) for n in range(burst)]
        result["burst"] = {
            "once": sum(1 for c in found if c == 1), "lost": sum(1 for c in found if c == 0),
            "twice": sum(1 for c in found if c > 1),
            "received": lines_with(out, "Odebrano QSO: B"),
            "repeated": lines_with(out, "Powtórzone QSO pominięte: B"),
            "publishes": lines_with(out, "Opublikowano") - publishes,
        }

        time.sleep(1)
        cpu = cpu_seconds(listen.pid)
        time.sleep(idle)
        result["idle_cpu"] = cpu_seconds(listen.pid) - cpu
        result["idle_seconds"] = idle
        stop(listen)

        # Memory: QSOs received in batches of 100, each batch published (settle 0).
        listen, out = start_listen(cli, work, port, 0)
        out.wait(1)
        rss = {0: rss_kib(listen.pid)}
        for n in range(received):
            sender.sendto(record("M%dMEM" % n, 3000 + n), target)
            if (n + 1) % 100 == 0:
                wait_for(lambda: lines_with(out, "Odebrano QSO: M") >= n + 1, 300)
            if n + 1 in (100, 1000, received // 2, received):
                rss[n + 1] = rss_kib(listen.pid)
        result["rss"] = rss
        stop(listen)
        server.terminate()
        server.wait()
        return result
    finally:
        sender.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--count", type=int, default=100000)
    parser.add_argument("--burst", type=int, nargs=2, default=[1000, 10])
    parser.add_argument("--idle", type=int, default=60)
    parser.add_argument("--received", type=int, default=10000)
    args = parser.parse_args()
    r = bench(args.build, args.count, args.burst[0], args.burst[1], args.idle, args.received)
    b = r["burst"]
    rss = " / ".join("%d" % r["rss"][k] for k in sorted(r["rss"]))
    print("| QSOs | datagram -> TXT on server after settle, median / worst of 20 | burst of %d "
          "in %d s (each sent twice): in the file once / lost / twice, publishes | idle CPU | "
          "RSS after 0 / %s QSOs received (KiB) |"
          % (args.burst[0], args.burst[1], " / ".join(str(k) for k in sorted(r["rss"]) if k)))
    print("|---|---|---|---|---|")
    print("| %d | %.3f s / %.3f s | %d / %d / %d, %d publishes | %.3f s in %d s | %s |" % (
        r["count"], r["latency"][0], r["latency"][1], b["once"], b["lost"], b["twice"],
        b["publishes"], r["idle_cpu"], r["idle_seconds"], rss), flush=True)
    print("burst lines: %d received, %d repeated; first publish: %s"
          % (b["received"], b["repeated"], r["first_publish"]), file=sys.stderr)


if __name__ == "__main__":
    main()
