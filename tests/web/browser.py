"""Drive Debian's headless Chromium over the DevTools protocol.

    import browser
    with browser.Site(site_dir) as site, browser.Chromium() as b:
        page = b.open(site.url("index.html?seed=7"))
        page.wait_until("document.title != ''", "a title")
        page.key("ArrowDown")
        text = page.eval("document.title")

Each Chromium gets a new empty folder for its profile, home and temporary
files, removed at the end; each Site is python's http.server on a free
loopback port in a thread.  Waits poll for what they expect with a generous
time-out and never sleep a fixed time.
"""

import base64
import functools
import http.server
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request

try:
    import websocket  # Debian's python3-websocket
except ImportError:  # a Python other than Debian's: use Debian's packages
    import sys
    sys.path.append("/usr/lib/python3/dist-packages")
    import websocket

DEFAULT_TIMEOUT = 60.0
POLL_INTERVAL = 0.05


class BrowserError(AssertionError):
    """A wait ran out of time or the browser could not be driven."""


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("chromium is not installed (apt-get install chromium)")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


class Site:
    """The static site served on 127.0.0.1 at a free port."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self._server = None
        self._thread = None

    def __enter__(self):
        handler = functools.partial(_QuietHandler, directory=self.root)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()
        return False

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self._server.server_address[1], path)


class Page:
    """One page (tab) of the browser."""

    def __init__(self, ws_url, timeout):
        self.timeout = timeout
        self._ws = websocket.create_connection(ws_url, timeout=timeout,
                                               suppress_origin=True)
        self._ids = itertools.count(1)
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def close(self):
        try:
            self._ws.close()
        except Exception:
            pass

    def call(self, method, **params):
        msg_id = next(self._ids)
        self._ws.send(json.dumps({"id": msg_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self._ws.recv())
            if msg.get("id") == msg_id:
                if "error" in msg:
                    raise BrowserError("%s failed: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def eval(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", expression=expression,
                      returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise BrowserError("script failed: %s\n%s" % (
                expression, json.dumps(r["exceptionDetails"])[:2000]))
        return r["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def console_messages(self):
        out = []
        for e in self.events:
            if e["method"] == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", a.get("description", "")))
                                    for a in e["params"]["args"]))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        return out

    # -- keys --
    _SPECIAL = {
        "Enter": (13, "Enter", "\r"), "Escape": (27, "Escape", None),
        "Backspace": (8, "Backspace", None), "Tab": (9, "Tab", None),
        "ArrowUp": (38, "ArrowUp", None), "ArrowDown": (40, "ArrowDown", None),
        "ArrowLeft": (37, "ArrowLeft", None), "ArrowRight": (39, "ArrowRight", None),
        "Home": (36, "Home", None), "End": (35, "End", None),
        "PageUp": (33, "PageUp", None), "PageDown": (34, "PageDown", None),
        "Insert": (45, "Insert", None), "Delete": (46, "Delete", None),
    }

    def key(self, name):
        """Press and release one key, named as KeyboardEvent.key names it
        ("ArrowDown", "Enter", "F1", "a")."""
        if name in self._SPECIAL:
            code, key, text = self._SPECIAL[name]
        elif len(name) > 1 and name[0] == "F" and name[1:].isdigit():
            code, key, text = 111 + int(name[1:]), name, None
        else:
            code, key, text = ord(name.upper()) if name.isalnum() else 0, name, name
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key,
                "code": key if len(key) > 1 else "Key" + key.upper(),
                "windowsVirtualKeyCode": code}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key,
                  windowsVirtualKeyCode=code)

    def type(self, text):
        for ch in text:
            self.key(ch)

    def key_with(self, key, text, modifiers):
        """One key with modifiers (Alt 1, Ctrl 2, Meta 4, Shift 8) that
        makes `text` (empty for none): AltGr as Windows sends it is Ctrl+Alt."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key,
                "modifiers": modifiers, "windowsVirtualKeyCode": 9 if key == "Tab" else 0}
        if key == "Tab":
            down["code"] = "Tab"
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, modifiers=modifiers,
                  windowsVirtualKeyCode=down["windowsVirtualKeyCode"])

    def access_key(self, letter):
        """Alt and `letter`, as a keyboard on Linux gives them: the key and
        the character it makes (which an element's accesskey answers)."""
        key = {"key": letter, "code": "Key" + letter.upper(), "modifiers": 1,
               "windowsVirtualKeyCode": ord(letter.upper())}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", unmodifiedText=letter, **key)
        self.call("Input.dispatchKeyEvent", type="char", text=letter, unmodifiedText=letter,
                  **key)
        self.call("Input.dispatchKeyEvent", type="keyUp", **key)

    def insert_text(self, text):
        """Text as a phone's keyboard (an input method) commits it."""
        self.call("Input.insertText", text=text)

    # -- touch screens, window sizes --
    def emulate(self, width, height, scale=1, touch=False):
        """The page's window as a device of that size in CSS pixels, with
        `scale` device pixels to one (the browser's zoom looks the same to
        the page), and a touch screen or not."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=touch)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, x, y):
        """A mouse click at (x, y) in CSS pixels."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    # -- what a screen reader sees, what the page costs --
    def ax_nodes(self):
        return self.call("Accessibility.getFullAXTree")["nodes"]

    def metrics(self):
        """Chromium's Performance counters by name."""
        return {m["name"]: m["value"] for m in self.call("Performance.getMetrics")["metrics"]}

    # -- waiting --
    def wait_until(self, expression, what, timeout=None):
        """Wait until the script `expression` is truthy; returns its value."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            try:
                value = self.eval(expression)
            except BrowserError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("timed out waiting for %s\nconsole:\n%s" % (
                    what, "\n".join(self.console_messages()[-20:])))
            time.sleep(POLL_INTERVAL)

    def screenshot(self, path, width=None, height=None):
        if width and height:
            self.call("Emulation.setDeviceMetricsOverride", width=width,
                      height=height, deviceScaleFactor=1, mobile=False)
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


class Chromium:
    """Headless Chromium with a new empty profile."""

    def __init__(self, timeout=DEFAULT_TIMEOUT, window=(1024, 768)):
        self.timeout = timeout
        self.window = window
        self._proc = None
        self._folder = None
        self._profile = None
        self._pages = []

    def __enter__(self):
        # One folder holds everything the browser writes: its profile, and
        # as its home and temporary folder, its crash reports and the
        # folders of its single-instance socket.  (Short names: a socket's
        # path has at most 107 bytes.)
        self._folder = tempfile.mkdtemp(prefix="vg-chromium-")
        self._profile = os.path.join(self._folder, "profile")
        home = os.path.join(self._folder, "h")
        temporary = os.path.join(self._folder, "t")
        for d in (self._profile, home, temporary):
            os.mkdir(d)
        env = dict(os.environ, HOME=home, TMPDIR=temporary,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        args = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self._profile,
                "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0",
                "--window-size=%d,%d" % self.window]
        if os.geteuid() == 0:
            # Chromium's sandbox cannot start for root; only then is it off.
            args.append("--no-sandbox")
        args.append("about:blank")
        # A session of its own: its helper processes end with it.
        self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL,
                                      env=env, start_new_session=True)
        try:
            self.port = self._wait_port()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _wait_port(self):
        port_file = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self._proc.poll() is not None:
                raise BrowserError("chromium exited with status %d" % self._proc.returncode)
            try:
                with open(port_file) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except (OSError, ValueError):
                pass
            time.sleep(POLL_INTERVAL)
        raise BrowserError("chromium did not open its DevTools port")

    def _json(self, path, method="GET"):
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path),
                                     method=method)
        with urllib.request.urlopen(req, timeout=self.timeout) as r:
            return json.loads(r.read().decode())

    def open(self, url, setup=None):
        """A new tab showing `url`; `setup(page)` is called before it loads."""
        target = self._json("/json/new?about:blank", method="PUT")
        page = Page(target["webSocketDebuggerUrl"], self.timeout)
        self._pages.append(page)
        if setup:
            setup(page)
        page.navigate(url)
        return page

    def close(self):
        for p in self._pages:
            p.close()
        self._pages = []
        if self._proc:
            group = self._proc.pid  # the session's process group
            if self._proc.poll() is None:
                self._proc.terminate()
                try:
                    self._proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self._proc.kill()
                    self._proc.wait()
            # Its helpers (network, renderers) may still write into the
            # profile: they go before the profile is removed.
            deadline = time.monotonic() + 10
            try:
                os.killpg(group, signal.SIGKILL)
                while time.monotonic() < deadline:
                    os.killpg(group, 0)
                    time.sleep(POLL_INTERVAL)
            except (ProcessLookupError, PermissionError):
                pass
            self._proc = None
        if self._folder:
            shutil.rmtree(self._folder, ignore_errors=True)
            self._folder = None
