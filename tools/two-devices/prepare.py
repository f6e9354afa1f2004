#!/usr/bin/env python3
"""Two devices of one account, made ready for the real application.

Signs up an account on a "desktop" and pairs a "laptop" to it over a
directory server, both with the device program of the test build
(tests/support/device), each in a home folder of its own; gives them a login;
then, with the server away, changes the login's password on each, so that
the two changes meet at the next sync. Prints the shell lines that start the
application on each home (one virtual X server each), for pictures of what
each device then shows.

    tools/two-devices/prepare.py ROOT [--language fr] [--build build/test]

ROOT must not exist yet. The account's password is in ROOT/password; the
application opens each account with it, typed by whoever drives it.
"""

import argparse
import json
import os
import secrets
import subprocess
import sys


class Device:
    def __init__(self, program, documents, name, env):
        os.makedirs(documents, exist_ok=True)
        description = json.dumps({"platform": "linux", "name": name})
        self.name = name
        self.process = subprocess.Popen(
            [program, documents, description], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, text=True, env=env)
        self.expect(lambda line: line == "ready")

    def expect(self, wanted):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line.startswith("error"):
                sys.exit(f"{self.name}: {line}")
            if wanted(line):
                return line
        sys.exit(f"{self.name}: the device program ended")

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def run(self, command):
        name = command.split(" ", 1)[0]
        self.send(command)
        return self.expect(lambda line: line == "ok " + name or line.startswith("ok " + name + " "))

    def quit(self):
        self.send("quit")
        self.process.stdin.close()
        self.process.wait(timeout=60)


def main():
    here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--language", default="fr")
    parser.add_argument("--build", default=os.path.join(here, "build", "test"))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    os.makedirs(root)
    build = os.path.abspath(args.build)
    env = dict(os.environ, TVM_KDF_PROFILE="test", ASAN_OPTIONS="detect_leaks=0",
               CORELIB_NATIVE_LIB_DIR=os.path.join(build, "bin"))
    program = os.path.join(build, "bin", "tvm_device")
    password = "Lanterne-violette-47-hautbois"
    with open(os.path.join(root, "password"), "w") as out:
        out.write(password + "\n")
    server = os.path.join(root, "server")
    os.makedirs(server)
    url = "file://" + server

    def documents(home):
        return os.path.join(root, home, ".local", "share", "tolven-marrisca")

    desktop = Device(program, documents("desktop"), "Bureau", env)
    address = desktop.run(f"signup Alice {password}").split(" ")[2]
    desktop.run(f"server {url}")
    desktop.run("login Banque alice premier-" + secrets.token_hex(2) + " https://banque.example")
    desktop.run("sync")

    laptop = Device(program, documents("laptop"), "Portable", env)
    desktop.send(f"offer {url}")
    link = desktop.expect(lambda line: line.startswith("link "))[5:]
    laptop.run(f"accept {link}")
    desktop.expect(lambda line: line.startswith("ok offer"))
    laptop.run(f"signin {address} {password}")
    laptop.run("sync")

    # Apart: each changes the login's password while the server is away.
    os.rename(server, server + ".away")
    desktop.run("edit Banque mot-de-passe-du-bureau")
    laptop.run("edit Banque mot-de-passe-du-portable")
    os.rename(server + ".away", server)
    desktop.quit()
    laptop.quit()

    app = os.path.join(build, "bin", "tolven-marrisca")
    for number, home in ((91, "desktop"), (92, "laptop")):
        home_path = os.path.join(root, home)
        print(f"Xvfb :{number} -screen 0 1400x900x24 & "
              f"DISPLAY=:{number} HOME={home_path} XDG_DATA_HOME={home_path}/.local/share "
              f"XDG_CONFIG_HOME={home_path}/.config XDG_RUNTIME_DIR={home_path}/run "
              f"TMPDIR={home_path}/tmp LANGUAGE={args.language} LC_ALL={args.language}_FR.UTF-8 "
              f"TVM_KDF_PROFILE=test ASAN_OPTIONS=detect_leaks=0 "
              f"CORELIB_NATIVE_LIB_DIR={build}/bin {app} &")
    print(f"account {address}")


if __name__ == "__main__":
    main()
