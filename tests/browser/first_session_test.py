#!/usr/bin/env python3
"""The README's first session, flown by mouse through the page's own interface: from cold
and dark to both engines running on their generators. Every click is a left press and
release where the gauge is drawn in its window (the rectangles come from /api/areas, as the
page takes them), the clock runs fast, and the windows open only as the clicks open them.

    first_session_test.py PANELHOST

The clicks are those of the console session tests/console/cold_and_dark.txt, in gauge
pixels; a line `wait S` lets S simulated seconds pass.
"""
import http.client
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from cockpit_test import Cockpit, verdict  # noqa: E402

SPEED = 20  # simulated seconds a wall second

SESSION = """
wait 1
click panload 100 100
wait 1
click toggle_pan_tadg 35 35
click elec_mas_sw_kt7m 10 20
click tadg_sw_kt7m 74 38
wait 1
click toggle_pan_fuel 35 35
click fuel_pumps_lh_kt7m 70 30
click fuel_pumps_lh_kt7m 70 105
click fuel_pumps_lh_kt7m 25 60
click fuel_pumps_lh_kt7m 25 138
click fuel_pumps_rh_kt7m 25 30
click fuel_pumps_rh_kt7m 25 105
click fuel_pumps_rh_kt7m 70 60
click fuel_pumps_rh_kt7m 70 138
click toggle_pan_ped 35 54
click fuel_hp_left_kt7m 30 50
click fuel_hp_right_kt7m 30 50
click commut_batt_kt7m 50 150
click commut_batt_kt7m 50 280
click engstart_kt7m 30 70
click engstart_kt7m 80 80
click engstart_kt7m 170 75
wait 50
click elec_conv_kt7m 40 10
click elec_conv_kt7m 78 55
click engstart_kt7m 120 80
click engstart_kt7m 170 75
wait 50
"""


def main():
    cockpit = Cockpit(sys.argv[1])
    u = urllib.parse.urlparse(cockpit.url)
    failures = []

    def post(path, **params):
        c = http.client.HTTPConnection(u.hostname, u.port, timeout=10)
        c.request("POST", path + "?" + urllib.parse.urlencode(params), headers={"X-Cockpit": "1"})
        r = c.getresponse()
        body = r.read().decode()
        c.close()
        return r.status, body

    def sim_time():
        return cockpit.get("/api/status")["time"]

    def where(gauge, x, y):
        """The open window that draws the gauge, and the point in window pixels."""
        for w in cockpit.get("/api/windows"):
            if not w["open"]:
                continue
            for g in cockpit.get("/api/areas", window=w["key"])["gauges"]:
                if g["gauge"] == gauge:  # panel.cfg draws every gauge at its picture's size
                    return w["key"], g["x"] + x + 0.5, g["y"] + y + 0.5
        return None

    try:
        status, body = post("/api/clock", speed=SPEED)
        if status != 200:
            failures.append(f"the clock does not take speed {SPEED}: {status} {body}")
        for line in SESSION.strip().splitlines():
            words = line.split()
            if words[0] == "wait":
                until = sim_time() + float(words[1])
                deadline = time.time() + 4 * float(words[1]) / SPEED + 10
                while sim_time() < until and time.time() < deadline:
                    time.sleep(0.05)
                continue
            gauge, x, y = words[1], int(words[2]), int(words[3])
            found = where(gauge, x, y)
            if not found:
                failures.append(f"{line}: no open window draws {gauge}")
                break
            window, wx, wy = found
            status, body = post("/api/mouse", window=window, x=wx, y=wy)
            post("/api/mouse", action="up")
            if status != 200 or f'"gauge":"{gauge}"' not in body or '"handled":true' not in body:
                failures.append(f"{line}: the press at {wx:.0f},{wy:.0f} in {window} answered {status} {body}")
        state = {n: cockpit.state(n) for n in
                 ("eng1_n2", "eng2_n2", "lh_dc_generator_on", "rh_dc_generator_on", "essential_bus_powered")}
        if not (state["eng1_n2"] >= 50 and state["eng2_n2"] >= 50):
            failures.append(f"the engines do not run: {state}")
        if state["essential_bus_powered"] != 1:
            failures.append(f"the essential bus is dead: {state}")
        print("after the session:", state)
    except BaseException:
        cockpit.stop()
        raise
    return verdict(cockpit, failures)


if __name__ == "__main__":
    sys.exit(main())
