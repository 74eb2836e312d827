#!/usr/bin/python3
"""Serves the built site as a plain static host does and logs every response it sends, one
JSON line each ({"path", "status", "bytes"}), so a test can tell what a visit fetched.
   serve-site.py SITE_DIR PORT LOG"""
import functools
import http.server
import json
import sys
import threading
import urllib.parse

site, port, log_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
log = open(log_path, 'a', encoding='utf-8', buffering=1)
lock = threading.Lock()


class LoggingHandler(http.server.SimpleHTTPRequestHandler):
    def send_response(self, code, message=None):
        self.sent_status = code
        self.sent_bytes = 0
        super().send_response(code, message)

    def copyfile(self, source, outputfile):
        while chunk := source.read(64 * 1024):
            outputfile.write(chunk)
            self.sent_bytes += len(chunk)

    def log_request(self, code='-', size='-'):
        pass

    def handle_one_request(self):
        self.sent_status = None
        super().handle_one_request()
        if self.sent_status is not None:
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            with lock:
                log.write(json.dumps({'path': path, 'status': self.sent_status,
                                      'bytes': self.sent_bytes}, ensure_ascii=False) + '\n')


handler = functools.partial(LoggingHandler, directory=site)
http.server.ThreadingHTTPServer(('127.0.0.1', port), handler).serve_forever()
