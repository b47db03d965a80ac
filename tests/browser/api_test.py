#!/usr/bin/env python3
"""The browser cockpit's HTTP side without a browser: every malformed or unwelcome request
gets a 4xx answer, and the server still answers afterwards.

    api_test.py PANELHOST
"""
import http.client
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from cockpit_test import Cockpit, verdict  # noqa: E402

OK = {"X-Cockpit": "1"}


def main():
    cockpit = Cockpit(sys.argv[1])
    u = urllib.parse.urlparse(cockpit.url)
    failures = []

    def ask(method, path, headers=None, body=None):
        c = http.client.HTTPConnection(u.hostname, u.port, timeout=10)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        r.read()
        c.close()
        return r.status

    # The main panel's size, and a corner of the start window that no gauge covers (the
    # main panel has none: the night overlay spans it).
    main = cockpit.get("/api/areas", window="MAIN_PANEL")
    start = cockpit.get("/api/areas", window="10520")
    width = main["width"]
    corner = f'{start["width"] - 1}&y={start["height"] - 1}'
    cases = [
        # (what, method, path, headers, expected status)
        ("the page", "GET", "/", {}, 200),
        ("a path outside the routes", "GET", "/../../etc/passwd", {}, 404),
        ("an asset name as a path", "GET", "/host/web/assets/cockpit.js", {}, 404),
        ("a POST without our header", "POST", "/api/mouse?window=MAIN_PANEL&x=1&y=1", {}, 403),
        ("a rebound host name", "GET", "/api/status", {"Host": "cockpit.example:80"}, 403),
        ("an unknown window", "POST", "/api/mouse?window=99999&x=1&y=1", OK, 404),
        ("no window", "GET", "/api/areas", {}, 400),
        ("x not a number", "POST", "/api/mouse?window=MAIN_PANEL&x=nan&y=1", OK, 400),
        ("x infinite", "POST", "/api/mouse?window=MAIN_PANEL&x=inf&y=1", OK, 400),
        ("x huge", "POST", "/api/mouse?window=MAIN_PANEL&x=1e300&y=1", OK, 400),
        ("y negative", "POST", "/api/mouse?window=MAIN_PANEL&x=1&y=-1", OK, 400),
        ("x past the picture", "POST", f"/api/mouse?window=MAIN_PANEL&x={width}&y=1", OK, 400),
        ("opening the start window", "POST", "/api/window?window=10520&open=1", OK, 200),
        ("no gauge there", "POST", f"/api/mouse?window=10520&x={corner}", OK, 404),
        ("a closed window", "POST", "/api/mouse?window=10140&x=5&y=5", OK, 409),
        ("an unknown button", "POST", "/api/mouse?window=MAIN_PANEL&x=1&y=1&button=middle", OK, 400),
        ("an unknown action", "POST", "/api/mouse?action=drag", OK, 400),
        ("a key nobody binds", "POST", "/api/key?key=F12", OK, 404),
        ("a speed out of range", "POST", "/api/clock?speed=1000", OK, 400),
        ("a speed not a number", "POST", "/api/clock?speed=fast", OK, 400),
        ("a bad open flag", "POST", "/api/window?window=10140&open=maybe", OK, 400),
        ("an unknown variable", "GET", "/api/state?name=no_such_thing", {}, 404),
        ("no variable", "GET", "/api/state", {}, 400),
        ("too many variables", "GET", "/api/state?" + "&".join(f"name=v{i}" for i in range(65)), {}, 400),
        ("a variable", "GET", "/api/state?name=tick18&name=essential_bus_powered", {}, 200),
        ("the release of nothing held", "POST", "/api/mouse?action=up", OK, 200),
        ("the flights", "GET", "/api/flights", {}, 200),
        ("a flight by a path", "POST", "/api/flight?name=../../etc/passwd", OK, 400),
        ("a flight by a file name", "POST", "/api/flight?name=takeoff_climb.scn", OK, 400),
        ("a flight that is not there", "POST", "/api/flight?name=nosuch", OK, 400),
        ("a flight and a stop at once", "POST", "/api/flight?name=takeoff_climb&stop=1", OK, 400),
        ("a flight without our header", "POST", "/api/flight?name=takeoff_climb", {}, 403),
        ("a flight", "POST", "/api/flight?name=takeoff_climb", OK, 200),
        ("its stop", "POST", "/api/flight?stop=1", OK, 200),
    ]
    try:
        for what, method, path, headers, want in cases:
            got = ask(method, path, headers)
            if got != want:
                failures.append(f"{what}: {method} {path} answered {got}, not {want}")
        # A body larger than the server takes, and a request line that is not HTTP.
        got = ask("POST", "/api/key", dict(OK, **{"Content-Type": "application/x-www-form-urlencoded"}),
                  body="key=" + "x" * 100000)
        if got != 413:
            failures.append(f"an oversized body answered {got}, not 413")
        import socket
        with socket.create_connection((u.hostname, u.port), timeout=10) as s:
            s.sendall(b"\x00\xff garbage \r\n\r\n")
            s.recv(1024)
        flights = cockpit.get("/api/flights")
        for name in ("takeoff_climb", "ils_approach", "terrain_pull_up"):
            if name not in flights.get("flights", []):
                failures.append(f"/api/flights does not list {name}: {flights}")
        if ask("GET", "/api/status") != 200:
            failures.append("the server stopped answering")
    except BaseException:
        cockpit.stop()
        raise
    return verdict(cockpit, failures)


if __name__ == "__main__":
    sys.exit(main())
