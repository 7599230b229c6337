#!/usr/bin/env python3
"""The download tests' web server, on 127.0.0.1 only, with ports the system picks.

It makes a test CA and its certificates with `openssl` in the folder it is given, then serves:
  plain  http, for the test itself: PUT /file/NAME stores a body, GET /ca.pem the test CA,
         GET /ports the ports below as JSON; and the target of a redirect to http
  good   https, a certificate of the test CA for 127.0.0.1
  otherca, expired, wrongname   https, a certificate of another CA, an expired one of the test
         CA, one of the test CA for another host name
Every server answers the same paths:
  /file/NAME        the stored body, with ETag and Last-Modified; 304 to a matching
                    If-None-Match (or, without one, If-Modified-Since)
  /status/CODE      that status and a short page
  /cut/NAME         Content-Length of the whole body, half of it sent, then the connection closed
  /huge             a generated body of 65 MiB without Content-Length (the end is the close)
  /huge-declared    Content-Length of 100 MiB, a few bytes, then the connection closed
  /stall            the request read, no answer
  /stall-body/NAME  the head and 100 bytes of the body, then nothing
  /slow/NAME        the body in pieces of 512 bytes, one every 0.1 s
  /to-https/NAME    302 to the good server's /file/NAME; /to-http/NAME 302 to the plain one's
  /loop/K           302 to /loop/K+1, for ever
  /html             a web page
Its first line on standard output is the plain port; it stops when standard input ends.
"""

import email.utils
import hashlib
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
files = {}  # name -> (body, modified time)
files_lock = threading.Lock()


def openssl(*args):
    subprocess.run(["openssl", *args], cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_ca(name, subject):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".pem", "-days", "3", "-subj", subject,
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")


def make_cert(name, ca, san, dates):
    with open(os.path.join(folder, "ca.cnf"), "w") as cnf:
        cnf.write("[ca]\ndefault_ca = d\n[d]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
                  "default_md = sha256\npolicy = p\ncopy_extensions = copy\nunique_subject = no\n"
                  "[p]\ncommonName = supplied\n")
    open(os.path.join(folder, "index.txt"), "a").close()
    if not os.path.exists(os.path.join(folder, "serial")):
        with open(os.path.join(folder, "serial"), "w") as serial:
            serial.write("1000\n")
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name, "-addext", "subjectAltName=" + san)
    openssl("ca", "-batch", "-notext", "-config", "ca.cnf", "-cert", ca + ".pem", "-keyfile", ca + ".key",
            *dates, "-in", name + ".csr", "-out", name + ".pem")
    # The server sends its certificate with the CA's after it, as servers send their chain: a
    # client whose TLS builds the chain from what it is sent (Schannel) finds the CA there.
    with open(os.path.join(folder, name + ".pem"), "a") as chain, open(os.path.join(folder, ca + ".pem")) as issuer:
        chain.write(issuer.read())


make_ca("ca", "/CN=Keno teszt CA")
make_ca("other", "/CN=Masik teszt CA")
loopback = "IP:127.0.0.1,DNS:localhost"
make_cert("good", "ca", loopback, ["-days", "2"])
make_cert("otherca", "other", loopback, ["-days", "2"])
make_cert("expired", "ca", loopback, ["-startdate", "20200101000000Z", "-enddate", "20200201000000Z"])
make_cert("wrongname", "ca", "DNS:kenoteszt.invalid", ["-days", "2"])

ports = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, code, length=None, extra=()):
        self.send_response(code)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()

    def moved(self, location):
        body = b"<html><body>moved</body></html>\r\n"
        self.head(302, len(body), [("Location", location), ("Content-Type", "text/html"), ("Connection", "close")])
        self.wfile.write(body)
        self.close_connection = True

    def page(self, code, text):
        body = ("<html><body>%s</body></html>\r\n" % text).encode()
        self.head(code, len(body), [("Content-Type", "text/html")])
        self.wfile.write(body)

    def stored(self, name):
        with files_lock:
            return files.get(name)

    def do_PUT(self):
        name = self.path[len("/file/"):]
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with files_lock:
            files[name] = (body, time.time())
        self.head(201, 0)

    def do_GET(self):
        p = self.path
        if p == "/ports":
            body = json.dumps(ports).encode()
            self.head(200, len(body))
            self.wfile.write(body)
        elif p == "/ca.pem":
            with open(os.path.join(folder, "ca.pem"), "rb") as f:
                body = f.read()
            self.head(200, len(body))
            self.wfile.write(body)
        elif p.startswith("/file/"):
            item = self.stored(p[len("/file/"):])
            if item is None:
                return self.page(404, "nincs")
            body, modified = item
            etag = '"' + hashlib.sha1(body).hexdigest() + '"'
            last = email.utils.formatdate(modified, usegmt=True)
            match = self.headers.get("If-None-Match")
            since = self.headers.get("If-Modified-Since")
            if (match is not None and match == etag) or (match is None and since is not None and since == last):
                self.head(304, None, [("ETag", etag), ("Last-Modified", last)])
                return
            self.head(200, len(body), [("ETag", etag), ("Last-Modified", last), ("Content-Type", "text/csv")])
            self.wfile.write(body)
        elif p.startswith("/status/"):
            self.page(int(p[len("/status/"):]), "hiba")
        elif p.startswith("/cut/"):
            body = self.stored(p[len("/cut/"):])[0]
            self.head(200, len(body))
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif p == "/huge":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            line = b"2025;35;1;2025.08.25.;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20\r\n" * 13000
            sent = 0
            try:
                while sent <= 65 << 20:
                    self.wfile.write(line)
                    sent += len(line)
            except OSError:
                pass
            self.close_connection = True
        elif p == "/huge-declared":
            self.head(200, 100 << 20)
            self.wfile.write(b"2025;35;1;")
            self.wfile.flush()
            self.close_connection = True
        elif p == "/stall":
            time.sleep(120)
            self.close_connection = True
        elif p.startswith("/stall-body/"):
            body = self.stored(p[len("/stall-body/"):])[0]
            self.head(200, len(body))
            self.wfile.write(body[:100])
            self.wfile.flush()
            time.sleep(120)
            self.close_connection = True
        elif p.startswith("/slow/"):
            body = self.stored(p[len("/slow/"):])[0]
            self.head(200, len(body))
            try:
                for at in range(0, len(body), 512):
                    self.wfile.write(body[at:at + 512])
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
            self.close_connection = True
        elif p.startswith("/to-https/"):
            self.moved("https://127.0.0.1:%d/file/%s" % (ports["good"], p[len("/to-https/"):]))
        elif p.startswith("/to-http/"):
            self.moved("http://127.0.0.1:%d/file/%s" % (ports["plain"], p[len("/to-http/"):]))
        elif p.startswith("/loop/"):
            self.moved("/loop/%d" % (int(p[len("/loop/"):]) + 1))
        elif p == "/html":
            self.page(200, "<h1>Keno</h1><p>Az eredmények letöltése</p>")
        else:
            self.page(404, "nincs")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def serve(name, cert):
    server = Server(("127.0.0.1", 0), Handler)
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(folder, cert + ".pem"), os.path.join(folder, cert + ".key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    ports[name] = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()


serve("plain", None)
for kind in ("good", "otherca", "expired", "wrongname"):
    serve(kind, kind)
print(ports["plain"], flush=True)
sys.stdin.read()
