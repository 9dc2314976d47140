#!/usr/bin/env python3
"""INDI's Standard LX200 driver (indi_lx200generic) against lx200sim over a pty.

Starts lx200sim, then indiserver with the driver on a free loopback port, and works the
mount with INDI's own command-line clients: connect, read the position, set the site and
the time, goto (the driver polls the distance until arrival), sync, abort a goto, a north
move. Fails on any error or warning the driver reports, on a time-out, and on a connection
slower than three seconds. Every process it starts is ended before it returns.
"""

import argparse
import datetime
import math
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

DEVICE = "Standard LX200"
CONNECT_LIMIT_S = 3.0
# The whole run, within ctest's own limit, so that the processes are still ended here.
RUN_LIMIT_S = 120
# The mount's clock and site are set by the test, so the sky does not depend on when it runs.
UTC = datetime.datetime(2026, 3, 20, 22, 0, 0)
LATITUDE = 52.0
LONGITUDE_EAST = 5.0


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def sidereal_hours(utc, longitude_east):
    """Local mean sidereal time (the IAU 1982 expression, to a second or so)."""
    j2000 = datetime.datetime(2000, 1, 1, 12, 0, 0)
    days = (utc - j2000).total_seconds() / 86400.0
    gmst = 18.697374558 + 24.06570982441908 * days
    return (gmst + longitude_east / 15.0) % 24.0


class Messages(threading.Thread):
    """A raw INDI client that keeps the driver's messages and the properties that go Alert."""

    MESSAGE = re.compile(rb'message="([^"]*)"')
    ALERT = re.compile(rb'<set\w+Vector[^>]*name="([^"]+)"[^>]*state="Alert"')

    def __init__(self, port):
        super().__init__(daemon=True)
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.sock.sendall(b'<getProperties version="1.7"/>\n')
        self.sock.settimeout(None)
        self.texts = []
        self.alerts = []
        self.lock = threading.Lock()
        self.start()

    def run(self):
        buffer = b""
        while True:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            buffer += chunk
            # Elements end with '>'; keep the unfinished tail for the next read.
            cut = buffer.rfind(b">") + 1
            done, buffer = buffer[:cut], buffer[cut:]
            with self.lock:
                self.texts += [m.decode("latin-1") for m in self.MESSAGE.findall(done)]
                self.alerts += [m.decode("latin-1") for m in self.ALERT.findall(done)]

    def snapshot(self):
        with self.lock:
            return list(self.texts), list(self.alerts)

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


class Indi:
    def __init__(self, port):
        self.port = str(port)

    def set(self, assignment):
        subprocess.run(["indi_setprop", "-p", self.port, "-t", "5", f"{DEVICE}.{assignment}"], check=True, timeout=15)

    def get(self, prop):
        out = subprocess.run(["indi_getprop", "-p", self.port, "-t", "3", f"{DEVICE}.{prop}.*"], check=True,
                             capture_output=True, text=True, timeout=15).stdout
        values = {}
        for line in out.splitlines():
            name, _, value = line.partition("=")
            values[name.split(".")[-1]] = value
        return values

    def wait(self, expression, seconds):
        """True once `expression` (indi_eval's) holds, false after `seconds`."""
        done = subprocess.run(["indi_eval", "-p", self.port, "-t", str(seconds), "-w", expression],
                              capture_output=True, timeout=seconds + 10)
        return done.returncode == 0


def operand(prop, element):
    return f'"{DEVICE}.{prop}.{element}"'


def run(sim, work, dialect):
    procs = []
    watcher = None
    try:
        tty = os.path.join(work, "tty")
        wire = os.path.join(work, "wire.log")
        sim_proc = subprocess.Popen([sim, "--dialect", dialect, "--link", tty, "--log", wire, "--latitude", "10",
                                     "--longitude", "100"], stdout=subprocess.PIPE, text=True)
        procs.append(sim_proc)
        # The simulator names its pty on the first line, once the link is in place.
        if not sim_proc.stdout.readline().startswith("lx200sim: mount on"):
            raise Failure("lx200sim did not start")

        port = free_port()
        env = dict(os.environ, HOME=work)
        # Its own local socket, so that other INDI servers on the machine do not collide with
        # it, and no restarts: a driver that dies fails the test.
        server = subprocess.Popen(["indiserver", "-p", str(port), "-u", os.path.join(work, "indiserver.sock"),
                                   "-r", "0", "indi_lx200generic"], env=env,
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "indiserver.log"), "w"),
                                  start_new_session=True)
        procs.append(server)
        deadline = time.monotonic() + 10
        while True:
            try:
                watcher = Messages(port)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure("indiserver did not listen")
                time.sleep(0.05)
        indi = Indi(port)
        if not indi.wait(operand("CONNECTION", "CONNECT") + "==0", 10):
            raise Failure("the driver did not define its properties")

        # A telescope with no optics is refused when the driver saves its configuration.
        indi.set("TELESCOPE_INFO.TELESCOPE_APERTURE=200;TELESCOPE_FOCAL_LENGTH=2000;GUIDER_APERTURE=50;"
                 "GUIDER_FOCAL_LENGTH=200")
        indi.set("DEVICE_AUTO_SEARCH.INDI_ENABLED=Off;INDI_DISABLED=On")
        indi.set(f"DEVICE_PORT.PORT={tty}")
        started = time.monotonic()
        indi.set("CONNECTION.CONNECT=On")
        if not indi.wait(operand("CONNECTION", "CONNECT") + "==1 && " + operand("CONNECTION", "_STATE") + "==1",
                         30):
            raise Failure("the driver did not connect")
        # The driver reports the connection once its first questions (site, time, tracking
        # rate) are answered.
        connect_s = time.monotonic() - started
        print(f"connected in {connect_s:.2f} s")

        # The simulator starts parked near the pole.
        if not indi.wait("abs(" + operand("EQUATORIAL_EOD_COORD", "DEC") + "-89)<0.01", 10):
            raise Failure("the driver read no position")
        position = indi.get("EQUATORIAL_EOD_COORD")
        print(f"position RA {position['RA']} h, Dec {position['DEC']} deg")

        indi.set(f"GEOGRAPHIC_COORD.LAT={LATITUDE};LONG={LONGITUDE_EAST};ELEV=0")
        if not indi.wait(operand("GEOGRAPHIC_COORD", "_STATE") + "==1", 15):
            raise Failure("the site was not taken")
        indi.set(f"TIME_UTC.UTC={UTC.strftime('%Y-%m-%dT%H:%M:%S')};OFFSET=0")
        if not indi.wait(operand("TIME_UTC", "_STATE") + "==1", 15):
            raise Failure("the time was not taken")

        # An hour east of the meridian at 30 degrees north: well up at the site set above.
        lst = sidereal_hours(UTC, LONGITUDE_EAST)
        ra, dec = (lst + 1.0) % 24.0, 30.0
        indi.set("ON_COORD_SET.TRACK=On;SLEW=Off;SYNC=Off")
        indi.set(f"EQUATORIAL_EOD_COORD.RA={ra};DEC={dec}")
        if not indi.wait(operand("EQUATORIAL_EOD_COORD", "_STATE") + "==2", 10):
            raise Failure("the goto did not start")
        if not indi.wait(operand("EQUATORIAL_EOD_COORD", "_STATE") + "!=2", 60):
            raise Failure("the goto did not arrive")
        arrived = indi.get("EQUATORIAL_EOD_COORD")
        if abs(float(arrived["DEC"]) - dec) > 0.02 or abs(float(arrived["RA"]) - ra) * 15 > 0.05:
            raise Failure(f"the goto ended at RA {arrived['RA']}, Dec {arrived['DEC']}")
        print(f"goto arrived at RA {arrived['RA']} h, Dec {arrived['DEC']} deg")

        sync_ra, sync_dec = (ra + 0.05) % 24.0, dec + 0.5
        indi.set("ON_COORD_SET.TRACK=Off;SLEW=Off;SYNC=On")
        indi.set(f"EQUATORIAL_EOD_COORD.RA={sync_ra};DEC={sync_dec}")
        if not indi.wait("abs(" + operand("EQUATORIAL_EOD_COORD", "DEC") + f"-{sync_dec})<0.02", 10):
            raise Failure("the sync was not taken")

        indi.set("ON_COORD_SET.TRACK=On;SLEW=Off;SYNC=Off")
        indi.set(f"EQUATORIAL_EOD_COORD.RA={(lst - 1.5) % 24.0};DEC={dec - 20}")
        if not indi.wait(operand("EQUATORIAL_EOD_COORD", "_STATE") + "==2", 10):
            raise Failure("the second goto did not start")
        indi.set("TELESCOPE_ABORT_MOTION.ABORT=On")
        if not indi.wait(operand("EQUATORIAL_EOD_COORD", "_STATE") + "!=2", 10):
            raise Failure("the abort did not end the goto")
        # At the goto rate the rest of the way takes under three seconds: a mount that did
        # not stop would get there in the time given.
        if indi.wait("abs(" + operand("EQUATORIAL_EOD_COORD", "DEC") + f"-{dec - 20})<0.5", 6):
            raise Failure("the mount went on slewing after the abort")
        stopped = float(indi.get("EQUATORIAL_EOD_COORD")["DEC"])

        indi.set("TELESCOPE_MOTION_NS.MOTION_NORTH=On;MOTION_SOUTH=Off")
        moved = indi.wait(operand("EQUATORIAL_EOD_COORD", "DEC") + f">{stopped + 0.5}", 15)
        indi.set("TELESCOPE_MOTION_NS.MOTION_NORTH=Off;MOTION_SOUTH=Off")
        if not moved:
            raise Failure("the north move did not move the mount north")

        # On a new connection the driver reads the site from the mount: the one set above.
        indi.set("CONNECTION.CONNECT=Off;DISCONNECT=On")
        if not indi.wait(operand("CONNECTION", "DISCONNECT") + "==1", 10):
            raise Failure("the driver did not disconnect")
        started = time.monotonic()
        indi.set("CONNECTION.CONNECT=On;DISCONNECT=Off")
        if not indi.wait(operand("CONNECTION", "CONNECT") + "==1 && " + operand("CONNECTION", "_STATE") + "==1",
                         30):
            raise Failure("the driver did not connect again")
        connect_s = max(connect_s, time.monotonic() - started)
        if not indi.wait(f"abs({operand('GEOGRAPHIC_COORD', 'LAT')}-{LATITUDE})<0.02 && "
                         f"abs({operand('GEOGRAPHIC_COORD', 'LONG')}-{LONGITUDE_EAST})<0.02", 10):
            raise Failure("the mount did not keep the site: " + str(indi.get("GEOGRAPHIC_COORD")))

        texts, alerts = watcher.snapshot()
        bad = [t for t in texts if re.search(r"error|warning|time.?out|fail", t, re.IGNORECASE)]
        if bad:
            raise Failure("the driver reported: " + " | ".join(bad))
        if alerts:
            raise Failure("properties went Alert: " + ", ".join(sorted(set(alerts))))
        if connect_s >= CONNECT_LIMIT_S:
            raise Failure(f"connecting took {connect_s:.2f} s")
    finally:
        if watcher:
            print("driver said:")
            for text in watcher.snapshot()[0]:
                print("  " + text)
            watcher.close()
        for proc in reversed(procs):
            if proc.poll() is None:
                # indiserver runs the driver as its child, in the session started for it.
                if proc is not procs[0]:
                    os.killpg(proc.pid, signal.SIGTERM)
                else:
                    proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def give_up(signal_number, _frame):
    raise Failure(f"stopped by signal {signal_number} (the run took too long or was cancelled)")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sim", required=True, help="the lx200sim program")
    parser.add_argument("--dialect", default="meade")
    args = parser.parse_args()
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(RUN_LIMIT_S)
    with tempfile.TemporaryDirectory(prefix="lx200generic-") as work:
        try:
            run(args.sim, work, args.dialect)
        except (Failure, subprocess.SubprocessError) as failure:
            signal.alarm(0)
            print(f"FAILED: {failure}")
            with open(os.path.join(work, "wire.log"), errors="replace") as wire:
                print("wire log (last lines):\n" + "".join(wire.readlines()[-40:]))
            return 1
    signal.alarm(0)
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
