#!/usr/bin/env python3
"""Start-up of the host against a bare WebKitGTK window loading the same page:
exec to window mapped, and exec to the page's first script. Run under X
(e.g. xvfb-run). Usage: startup_bench.py <host> <bare> <wait_for_map> [runs]"""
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


def main():
    host, bare, wait_for_map = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Report)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    figures = {"host": [], "bare": []}
    run_once(bare, wait_for_map)  # warms the disk cache for both
    for _ in range(runs):
        for name, program in (("host", host), ("bare", bare)):
            figures[name].append(run_once(program, wait_for_map))
    server.shutdown()
    for index, what in ((0, "window shown"), (1, "page's first script")):
        host_ms = statistics.median(run[index] for run in figures["host"])
        bare_ms = statistics.median(run[index] for run in figures["bare"])
        print(f"start-up, exec to {what}: host {host_ms:.0f} ms, bare WebKitGTK {bare_ms:.0f} ms, "
              f"ratio {host_ms / bare_ms:.2f} (median of {runs})")


if __name__ == "__main__":
    main()
