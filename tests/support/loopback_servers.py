#!/ usr / bin / env python3
"""Serves a folder to the tests on 127.0.0.1 only.

    loopback_servers.py FOLDER [--ftp USER PASSWORD]

Prints "http PORT" (and "ftp PORT" when asked) on its own lines once listening, then serves
until it is ended. Both servers pick a free port. The FTP user may read and write FOLDER.

Two kinds of web address behave unlike a plain server:
    /302/ADDRESS          answers 302 with Location ADDRESS (the rest of the path, as given)
    /stall/SECONDS/PATH   accepts, sends nothing for SECONDS, then serves /PATH
    /trickle/RATE/PATH    serves /PATH at RATE bytes a second, its whole length announced
An upload (PUT) to any address is answered 404.
"""
import os
import functools
import http.server
import sys
import threading
import time
import urllib.parse


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/302/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/302/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/trickle/"):
            rate, _, rest = self.path[len("/trickle/"):].partition("/")
            self.trickle(float(rate), urllib.parse.unquote(rest))
            return
        if self.path.startswith("/stall/"):
            seconds, _, rest = self.path[len("/stall/"):].partition("/")
            time.sleep(float(seconds))
            self.path = "/" + rest
        super().do_GET()

    def do_PUT(self):
        # Nothing is taken over the web: an upload is answered 404, as by a server without the
        # folder it names.
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.send_error(404)

    def trickle(self, rate, name):
        try:
            with open(os.path.join(self.directory, name), "rb") as file:
                data = file.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for byte in data:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(1.0 / rate)
        except OSError:
            pass  # the client gave up


def main():
    folder = sys.argv[1]
    handler = functools.partial(QuietHandler, directory=folder)
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print("http", web.server_address[1], flush=True)
    threads = [threading.Thread(target=web.serve_forever, daemon=True)]
    if len(sys.argv) >= 5 and sys.argv[2] == "--ftp":
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler
        from pyftpdlib.servers import FTPServer

        authorizer = DummyAuthorizer()
        authorizer.add_user(sys.argv[3], sys.argv[4], folder, perm="elradfmw")
        FTPHandler.authorizer = authorizer
        FTPHandler.passive_ports = None
        ftp = FTPServer(("127.0.0.1", 0), FTPHandler)
        print("ftp", ftp.address[1], flush=True)
        threads.append(threading.Thread(target=ftp.serve_forever, daemon=True))
    for thread in threads:
        thread.start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
