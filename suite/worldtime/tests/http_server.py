#!/usr/bin/env python3
"""The download tests' weather service on the loopback address.

  http_server.py start DIR   serves in the background, writes DIR/port
  http_server.py stop DIR    ends it

Every request line goes to DIR/requests.log. Paths:
  /AN/<name>       the file DIR/<name> (weacombo.php, currency.ini), 404 when absent;
                   while DIR/hold exists the reply waits for its removal
  /size/N          N bytes of text
  /status/N        that status with a short body
  /silent          accepts and never answers (until the server stops)
A request in a proxy's form (an absolute "http://host/path") is logged as
such and served by its path, so the server is also the tests' proxy.
The server stops by itself after two hours, should the run that started it
never stop it: ctest may start it long before the test that needs it."""
import http.server
import os
import signal
import sys
import threading
import time

LIFETIME = 7200


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."

    def log_message(self, *args):
        pass

    def reply(self, status, body):
        if status in (204, 304):
            body = b""
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(os.path.join(self.folder, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        path = self.path
        if path.startswith("http://"):
            path = "/" + path[7:].partition("/")[2]
        if path.startswith("/AN/"):
            hold = os.path.join(self.folder, "hold")
            while os.path.exists(hold):
                time.sleep(0.05)
            name = os.path.join(self.folder, path[4:].split("?")[0])
            if os.path.isfile(name):
                with open(name, "rb") as f:
                    self.reply(200, f.read())
            else:
                self.reply(404, b"not found")
        elif path.startswith("/size/"):
            self.reply(200, b"a" * int(path[6:]))
        elif path.startswith("/status/"):
            self.reply(int(path[8:]), b"<1>Sunny</1>")
        elif path.startswith("/silent"):
            time.sleep(LIFETIME)
        else:
            self.reply(404, b"")


def start(folder):
    if os.fork():
        return
    os.setsid()
    if os.fork():
        os._exit(0)
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    Handler.folder = folder
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(LIFETIME, lambda: os._exit(0)).start()
    with open(os.path.join(folder, "pid"), "w") as f:
        f.write(str(os.getpid()))
    with open(os.path.join(folder, "port.tmp"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
    server.serve_forever()


def stop(folder):
    try:
        with open(os.path.join(folder, "pid")) as f:
            os.kill(int(f.read()), signal.SIGTERM)
    except (OSError, ValueError):
        pass


def main():
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    if command == "start":
        os.makedirs(folder, exist_ok=True)
        for name in ("port", "pid", "requests.log"):
            if os.path.exists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        start(folder)
        deadline = time.time() + 30
        while not os.path.exists(os.path.join(folder, "port")) and time.time() < deadline:
            time.sleep(0.05)
        sys.exit(0 if os.path.exists(os.path.join(folder, "port")) else 1)
    stop(folder)


if __name__ == "__main__":
    main()
