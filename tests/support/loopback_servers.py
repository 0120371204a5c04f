#!/ usr / bin / env python3
"""Serves a folder to the tests on 127.0.0.1 only.

    loopback_servers.py FOLDER [--ftp USER PASSWORD | --silent-ftp]

Prints "http PORT" (and "ftp PORT" when asked) on its own lines once listening, then serves
until it is ended. Both servers pick a free port. The FTP user may read and write FOLDER.
The silent FTP server takes any login and the data of a STOR, and then never answers again on
that connection: not the transfer's end, not QUIT.

Two kinds of web address behave unlike a plain server:
    /302/ADDRESS          answers 302 with Location ADDRESS (the rest of the path, as given)
    /status/CODE          answers the error CODE (500, ...)
    /stall/SECONDS/PATH   accepts, sends nothing for SECONDS, then serves /PATH
    /trickle/RATE/PATH    serves /PATH at RATE bytes a second, its whole length announced
An upload (PUT) to any address is answered 404.
"""
import os
import functools
import http.server
import socket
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
        if self.path.startswith("/status/"):
            self.send_error(int(self.path[len("/status/"):].split("/")[0]))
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


def serve_silently(control):
    """One control connection of the silent FTP server."""
    def reply(text):
        control.sendall((text + "\r\n").encode())

    passive = None
    reply("220 ready")
    lines = control.makefile("rb")
    for line in lines:
        words = line.decode("latin-1").strip().split(" ", 1)
        command = words[0].upper()
        if command == "USER":
            reply("331 password")
        elif command == "PASS":
            reply("230 logged in")
        elif command == "PWD":
            reply('257 "/"')
        elif command == "TYPE":
            reply("200 type set")
        elif command in ("CWD", "MKD"):
            reply("250 done")
        elif command in ("EPSV", "PASV"):
            passive = socket.create_server(("127.0.0.1", 0))
            port = passive.getsockname()[1]
            if command == "EPSV":
                reply("229 Entering Extended Passive Mode (|||%d|)" % port)
            else:
                reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
        elif command == "STOR" and passive:
            reply("150 send it")
            data, _ = passive.accept()
            while data.recv(65536):
                pass
            data.close()
            # Silence from here on: whatever the client sends is read and never answered.
            while control.recv(65536):
                pass
            break
        elif command == "QUIT":
            reply("221 bye")
            break
        else:
            reply("502 not here")
    control.close()


def silent_ftp():
    listener = socket.create_server(("127.0.0.1", 0))
    print("ftp", listener.getsockname()[1], flush=True)

    def accept():
        while True:
            control, _ = listener.accept()
            threading.Thread(target=serve_silently, args=(control,), daemon=True).start()

    return threading.Thread(target=accept, daemon=True)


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
    elif len(sys.argv) >= 3 and sys.argv[2] == "--silent-ftp":
        threads.append(silent_ftp())
    for thread in threads:
        thread.start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
