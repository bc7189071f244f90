#!/usr/bin/env python3
"""Start-up of the host against a bare WebKitGTK window loading the same page:
exec to window mapped, and exec to the page's first script. Runs alternate
between the two programs and each pair gives a ratio, so a busy machine
slows both sides of a pair alike. Run under X (e.g. xvfb-run).
Usage: startup_bench.py <host> <bare> <wait_for_map> [pairs]"""
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PORT = 8766
first_script = []
arrived = threading.Event()


class Report(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        first_script.append(int(self.path.split("at=")[1]))
        arrived.set()
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def run_once(program, wait_for_map):
    watcher = subprocess.Popen([wait_for_map], stdout=subprocess.PIPE, text=True)
    assert watcher.stdout.readline().strip() == "ready"
    first_script.clear()
    arrived.clear()
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache")
        started = time.time() * 1000
        process = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
        mapped = int(watcher.stdout.readline())
        if not arrived.wait(30):
            raise RuntimeError(program + ": the page's first script never reported")
        process.terminate()
        process.wait()
    watcher.wait()
    time.sleep(0.5)  # lets the engine's helper processes of this run go
    return mapped - started, first_script[0] - started


def quartiles(values):
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, median, q3


def main():
    host, bare, wait_for_map = sys.argv[1:4]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 21
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Report)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    run_once(bare, wait_for_map)  # warms the disk cache for both
    run_once(host, wait_for_map)
    runs = []
    for index in range(pairs):
        order = ((host, "host"), (bare, "bare")) if index % 2 == 0 else ((bare, "bare"), (host, "host"))
        runs.append({name: run_once(program, wait_for_map) for program, name in order})
    server.shutdown()
    for index, what in ((0, "window shown"), (1, "page's first script")):
        host_ms = statistics.median(run["host"][index] for run in runs)
        bare_ms = statistics.median(run["bare"][index] for run in runs)
        q1, ratio, q3 = quartiles([run["host"][index] / run["bare"][index] for run in runs])
        print(f"start-up, exec to {what}: host {host_ms:.0f} ms, bare WebKitGTK {bare_ms:.0f} ms, "
              f"ratio {ratio:.2f} (median of {pairs} alternating pairs; middle half "
              f"{q1:.2f} to {q3:.2f})")
        if index == 1:
            print(f"goal | start-up, exec to the page's first script, vs a bare WebKitGTK window | "
                  f"{host_ms:.0f} ms vs {bare_ms:.0f} ms | ≤ 1.05× | {ratio:.2f}×")


if __name__ == "__main__":
    main()
