"""An FTP server for the update tests: serves a folder on a free loopback port to anonymous users and to the
user "lehrer" with the password "geheim", prints the port on its first line, and appends every command line it
receives to a log file. Usage: ftp_server.py FOLDER LOGFILE"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, log_path = sys.argv[1], sys.argv[2]


class LoggingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        with open(log_path, "a", encoding="utf-8") as log:
            log.write(line + "\n")
        super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
authorizer.add_user("lehrer", "geheim", root, perm="elr")
LoggingHandler.authorizer = authorizer
logging.basicConfig(level=logging.CRITICAL)

server = FTPServer(("127.0.0.1", 0), LoggingHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
