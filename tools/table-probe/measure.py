#!/usr/bin/env python3
"""Measures the client at the table from outside, as a player's machine sees it.

Each run starts a private Xvfb, the run's web host (the advert page, the
notice file), the test game server with three computer players and the
stacked hand of scripts/run, and the test hall, which launches the client
pinned to the given cores. It watches the screen through damage-probe
(XDamage on the root window), the server's log lines with the times the
server itself stamped them (the boot-time clock damage-probe stamps with),
and the client's /proc entries, sampled all along, and reports:

  launch_s, launch_cpu_s  client exec -> the first present after the server
                          seated the player (wall, and CPU of the client and
                          its children)
  rss_table_mb            the client's resident set 0.5 s after that
  play_cpu_pct            client CPU over the played hand (hand started -> ended)
  play_presents_per_s,    presents a second during the hand (damage rectangles
  play_area_frac          less than 3 ms apart are one present), and the
                          screens' worth of pixels they cover a second
  rest_cpu_pct            client CPU over the rest window (10 s unless given)
  rest_presents_per_s,    the same over the rest window with the result panel shown
  rest_area_frac
  rest_wakeups_per_s      context switches a second of the client's own threads over
                          the rest window (/proc: voluntary and not), the
  rest_ui_wakeups_per_s   user-interface thread's among them, and the browser
  rest_browser_wakeups_per_s  engine's threads' apart (Qt WebEngine's, not ours)
  rest_ui_poll_timeouts_per_s, rest_ui_poll_timeout_ms
                          the user-interface thread's polls that ended on their
                          time-out, and the time-out they asked for (median),
                          from strace on that thread alone over a window of its
                          own after the rest window (--strace-seconds, 5; 0: none)
  notice_ms               server notice (throw, catch) sent -> first damage after it
  throw_ms, catch_ms      the same for the other chairs' throws and for the catches
                          apart, min/median/max (with --sound the client plays its
                          wave sounds, and each other chair's throw plays one to
                          its end on the user-interface thread)
  rss_rest_mb, children_rss_mb, children_pss_mb
                          at the end of the rest window (the children's
                          proportional set counts what they share once)
  gl_loaded_at_rest       GL libraries mapped by the client then (none expected)
  advert_served           whether the web host served the advert page

  measure.py --build BUILD [--run FOLDER] [--runs N] [--cores 0,1] [--rest-seconds S]
             [--sound] [--strace-seconds S] [--json FILE]
BUILD is a configured build tree with the targets of scripts/run built and
tools/table-probe/damage-probe; FOLDER the client's run folder as scripts/run
makes it (BUILD/run by default; another one measures another client against
the same peers; `MJ_RUN_BUILD_DIR=BUILD scripts/run --check` lays it out).
--sound runs the client on SDL's dummy audio driver with its sounds on
(GAMESET Silence=0), first timing how long that driver takes to play the
throw's wave to its end (it paces its mixing by the clock as a real device
does), and counts the sounds the client's log says it could not play.
Run it on an idle machine for figures to compare; on a busy one it still
runs, and its figures are what a player's busy machine sees.
"""
import select
import argparse
import json
import os
import re
import secrets
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
USER, TABLE, CHAIR, BOTS = "10001", "3", "0", "1,2,3"
HZ = os.sysconf("SC_CLK_TCK")
PAGE = os.sysconf("SC_PAGE_SIZE")
SCREEN = (1280, 800)
# Damage rectangles closer together than this are one present.
PRESENT_GAP_MS = 3.0
# The client's CPU is sampled this often, for its figure at any stamp.
CPU_SAMPLE_S = 0.01
# The audio device the client opens (platform/audio/AudioFormat.h) and the
# wave each other chair's throw plays to its end.
AUDIO_DEVICE = {"frequency": 44100, "channels": 2, "chunk_frames": 1024}
THROW_WAVE = "res/sound/29103.wav"
# A notice's first damage is looked for this long after it.
NOTICE_WINDOW_MS = 500


def now_ms():
    return time.clock_gettime(time.CLOCK_BOOTTIME) * 1000.0


def proc_stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # fields[0] is field 3 (state): utime 14, stime 15, cutime 16, cstime 17, starttime 22, rss 24
    return {
        "ppid": int(fields[1]),
        "cpu_s": (int(fields[11]) + int(fields[12])) / HZ,
        "start_ms": int(fields[19]) * 1000.0 / HZ,
        "rss_mb": int(fields[21]) * PAGE / 2**20,
    }


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(proc_stat(int(entry))["ppid"], []).append(int(entry))
            except (OSError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def thread_cpu(pid):
    """CPU seconds of each thread of the process by its name (threads of one name summed)."""
    by_name = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                text = f.read()
            name = text[text.index("(") + 1:text.rindex(")")]
            fields = text.rsplit(")", 1)[1].split()
            by_name[name] = by_name.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / HZ
        except (OSError, ValueError):
            pass
    return by_name


def thread_switches(pid):
    """Context switches of each thread of the process (voluntary and not) by
    its id, with its name: each is a wake-up of that thread."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            found[int(tid)] = (fields["Name"].strip(), int(fields["voluntary_ctxt_switches"])
                               + int(fields["nonvoluntary_ctxt_switches"]))
        except (OSError, KeyError, ValueError):
            pass
    return found


# Threads of the browser engine (Qt WebEngine's Chromium, started in the
# client's process with the advert page) by their names: not the client's own.
BROWSER_THREADS = re.compile(r"^(Chrome_|ThreadPool|CompositorTile|Compositor$|VizCompositor|GpuWatchdog|"
                             r"CrGpuMain|CrBrowserMain|BrowserWatchdog|MemoryInfra|VizWebView|Media|"
                             r"AudioThread|DedicatedWorker|TaskSchedulerSe|inotify_reader|Font_Proxy|"
                             r"NetworkConfigWa|CacheThread_Blo|PowerSaveBlocke|QQuick|QSGRender|"
                             r"QtWebEngine|gpu-process|VizThread|LevelDBEnv|BrokerEvent|Watchdog|"
                             r"sandbox_ipc|DelayedTaskSche|Chrome)")


def switches_between(before, after, seconds, main_tid):
    """Wake-ups a second over a window: the client's own threads (the
    user-interface thread among them), the browser engine's, and each
    thread name's (threads of one name summed, the user-interface thread
    apart)."""
    own = ui = browser = 0.0
    by_name = {}
    for tid, (name, count) in after.items():
        woken = (count - before.get(tid, (name, 0))[1]) / seconds
        label = "UI thread" if tid == main_tid else name
        by_name[label] = by_name.get(label, 0.0) + woken
        if tid == main_tid:
            ui += woken
            own += woken
        elif BROWSER_THREADS.match(name):
            browser += woken
        else:
            own += woken
    return own, ui, browser, by_name


def poll_timeouts(tid, seconds):
    """Poll calls of one thread that came back on their time-out, a second,
    and the time-outs they asked for (median ms), counted by strace attached
    to that thread alone for the window: what strace costs slows only this
    thread's system calls, and the figure is taken apart from the others."""
    if shutil.which("strace") is None:
        return None, None
    try:
        done = subprocess.run(["timeout", "-s", "INT", str(seconds), "strace", "-qq", "-e",
                               "trace=poll,ppoll,epoll_wait,epoll_pwait", "-p", str(tid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
    except OSError:
        return None, None
    timeouts, asked = 0, []
    for line in done.stderr.splitlines():
        call = re.match(r"^(poll|ppoll|epoll_wait|epoll_pwait)\((.*)\)\s+=\s+(-?\d+)", line)
        if call is None:
            continue
        if call.group(3) == "0":
            timeouts += 1
            wait = re.search(r", (-?\d+)$", call.group(2)) if call.group(1) in ("poll", "epoll_wait") else \
                re.search(r"tv_sec=(\d+), tv_nsec=(\d+)", call.group(2))
            if wait is not None:
                asked.append(int(wait.group(1)) if wait.lastindex == 1
                             else int(wait.group(1)) * 1000 + int(wait.group(2)) / 1e6)
    return timeouts / seconds, (statistics.median(asked) if asked else None)


def tree_cpu(pid):
    total = 0.0
    for p in [pid] + descendants(pid):
        try:
            total += proc_stat(p)["cpu_s"]
        except OSError:
            pass
    return total


def children_rss(pid):
    total = 0.0
    for p in descendants(pid):
        try:
            total += proc_stat(p)["rss_mb"]
        except OSError:
            pass
    return total


def children_pss(pid):
    """The children's proportional set: the pages they share with each other
    and with the client counted once among them all."""
    total = 0.0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) / 1024
        except OSError:
            pass
    return total


GL_LIBRARIES = ("libLLVM", "libGLX_mesa", "swrast_dri", "libgallium")


def loaded_libraries(pid, names):
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read()
    return sorted({name for name in names if name in maps})


class LineWatch:
    """The lines a program writes to a pipe, each with its time: the one the
    program stamped it with ("<ms> text" after the prefix given), or, for a
    line without a stamp, when it was read. Copied to a log file as they come."""

    STAMPED = re.compile(r"^(?:[\w-]+: )?(\d+\.\d+) (.*)$")

    def __init__(self, stream, copy_path, stamped):
        self.lines, self.lock, self.changed = [], threading.Lock(), threading.Condition()
        self.stamped = stamped
        self.copy = open(copy_path, "w")
        threading.Thread(target=self._run, args=(stream,), daemon=True).start()

    def _run(self, stream):
        for raw in stream:
            seen = now_ms()
            self.copy.write(raw)
            self.copy.flush()
            line = raw.rstrip("\n")
            match = self.STAMPED.match(line) if self.stamped else None
            if match:
                seen, line = float(match.group(1)), match.group(2)
            with self.changed:
                self.lines.append((seen, line))
                self.changed.notify_all()
        self.copy.close()

    def find(self, pattern, after=0.0):
        regex = re.compile(pattern)
        with self.changed:
            for seen, line in self.lines:
                if seen >= after and regex.search(line):
                    return seen
        return None

    def all(self, pattern):
        regex = re.compile(pattern)
        with self.changed:
            return [(seen, line) for seen, line in self.lines if regex.search(line)]

    def wait(self, pattern, timeout_s, after=0.0):
        end = time.monotonic() + timeout_s
        with self.changed:
            while True:
                seen = self.find(pattern, after)
                if seen is not None:
                    return seen
                left = end - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"no line /{pattern}/ in {self.copy.name} within {timeout_s} s")
                self.changed.wait(left)


class CpuSamples:
    """The CPU seconds of a process, read all along, so that its figure at a
    moment stamped elsewhere (the server's hand start, say) is known without
    waiting to hear of that moment."""

    def __init__(self, pid):
        self.pid, self.samples, self.lock = pid, [], threading.Lock()
        self.stop = False
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        while not self.stop:
            try:
                cpu = proc_stat(self.pid)["cpu_s"]
            except (OSError, IndexError):
                return
            with self.lock:
                self.samples.append((now_ms(), cpu))
            time.sleep(CPU_SAMPLE_S)

    def at(self, t):
        """The CPU seconds at t, between the samples on either side of it."""
        with self.lock:
            samples = list(self.samples)
        if not samples or t < samples[0][0]:
            raise RuntimeError("no CPU sample of the client from before the moment asked for")
        for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
            if t0 <= t <= t1:
                return c0 if t1 == t0 else c0 + (c1 - c0) * (t - t0) / (t1 - t0)
        return samples[-1][1]


class DamageWatch:
    def __init__(self, probe, env):
        self.events, self.lock = [], threading.Lock()
        self.process = subprocess.Popen([probe], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if self.process.stdout.readline().strip() != "ready":
            self.process.wait()
            raise RuntimeError("damage-probe did not start")
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        for line in self.process.stdout:
            parts = line.split()
            if len(parts) == 5:
                with self.lock:
                    self.events.append((float(parts[0]), *map(int, parts[1:])))

    def between(self, start, end):
        with self.lock:
            return [e for e in self.events if start <= e[0] < end]

    def presents(self, start, end):
        """How many presents reached the screen: a run of rectangles each
        less than PRESENT_GAP_MS after the one before is one present."""
        count, last = 0, None
        for e in self.between(start, end):
            if last is None or e[0] - last >= PRESENT_GAP_MS:
                count += 1
            last = e[0]
        return count

    def first_after(self, t, within_ms):
        with self.lock:
            for e in self.events:
                if t <= e[0] < t + within_ms:
                    return e
        return None


# Plays a wave to its end through SDL_mixer on the driver the environment
# names, in the client's device format, and prints the driver's name and how
# long each play took (from the play call to the mixer's end of the channel).
DRIVER_PLAY = r"""
import ctypes, json, sys, time
sdl = ctypes.CDLL("libSDL2-2.0.so.0")
mix = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
sdl.SDL_GetCurrentAudioDriver.restype = ctypes.c_char_p
sdl.SDL_GetError.restype = ctypes.c_char_p
sdl.SDL_RWFromFile.restype = ctypes.c_void_p
mix.Mix_LoadWAV_RW.restype = ctypes.c_void_p
mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
mix.Mix_PlayChannelTimed.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
path, frequency, channels, chunk_frames, plays = sys.argv[1], *map(int, sys.argv[2:6])
if sdl.SDL_Init(0x10) != 0 or mix.Mix_OpenAudio(frequency, 0x8010, channels, chunk_frames) != 0:
    sys.exit("no audio device: " + sdl.SDL_GetError().decode())
chunk = mix.Mix_LoadWAV_RW(sdl.SDL_RWFromFile(path.encode(), b"rb"), 1)
if not chunk:
    sys.exit("the wave does not load: " + sdl.SDL_GetError().decode())
took = []
for _ in range(plays):
    start = time.monotonic()
    mix.Mix_PlayChannelTimed(0, chunk, 0, -1)
    while mix.Mix_Playing(0):
        time.sleep(0.0002)
    took.append((time.monotonic() - start) * 1000)
print(json.dumps({"driver": sdl.SDL_GetCurrentAudioDriver().decode(), "play_ms": took}))
"""


def wave_ms(path):
    import wave
    with wave.open(path) as w:
        return w.getnframes() * 1000.0 / w.getframerate()


def driver_play(wave_path, cores, plays=7):
    """How long SDL's dummy driver takes to play the wave to its end: a driver
    that returned at once would not hold the client's thread as a real device
    does, and the figures with sound would be those without."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    done = subprocess.run(["taskset", "-c", cores, sys.executable, "-c", DRIVER_PLAY, wave_path,
                           str(AUDIO_DEVICE["frequency"]), str(AUDIO_DEVICE["channels"]),
                           str(AUDIO_DEVICE["chunk_frames"]), str(plays)],
                          env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise RuntimeError(f"the dummy audio driver did not play: {done.stderr.strip()}")
    return json.loads(done.stdout)


def set_profile_value(path, section, key, value):
    """The INI file's key in its section set to the value (the section made
    when missing), every other line kept, CRLF as the client writes them."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").splitlines()
    kept, inside, placed = [], False, False
    for line in lines:
        if line.startswith("["):
            if inside and not placed:
                kept.append(f"{key}={value}")
                placed = True
            inside = line.upper() == f"[{section.upper()}]"
        elif inside and line.split("=", 1)[0].strip().lower() == key.lower():
            if not placed:
                kept.append(f"{key}={value}")
                placed = True
            continue
        kept.append(line)
    if not placed:
        if not inside:
            kept.append(f"[{section}]")
        kept.append(f"{key}={value}")
    with open(path + ".new", "wb") as f:
        f.write("".join(line + "\r\n" for line in kept).encode("latin-1"))
    os.replace(path + ".new", path)


def notice_latencies(log, damage, start, end):
    """Server notice -> the first damage after it, for each notice of the
    hand: every one, the other chairs' throws (each plays its sound to the
    end when sounds are on) and the catches."""
    every, throws, catches = [], [], []
    for seen, line in log.all(r"chair \d (threw|caught) "):
        if not start <= seen <= end:
            continue
        first = damage.first_after(seen, NOTICE_WINDOW_MS)
        if first is None:
            continue
        latency = first[0] - seen
        every.append(latency)
        if " caught " in line:
            catches.append(latency)
        elif not line.startswith(f"chair {CHAIR} "):
            throws.append(latency)
    return every, throws, catches


def sounds_not_played(run):
    """The client's log lines of sounds it could not play (no device, say)."""
    count = 0
    for name in os.listdir(run):
        if name.startswith("Game") and name.endswith(".log"):
            with open(os.path.join(run, name), "rb") as f:
                count += sum(1 for line in f if b"Audio: PlaySound:" in line and b"not played" in line)
    return count


def start_xvfb(scratch, screen=None):
    """A private Xvfb of the screen's size (SCREEN unless given), and the
    variables that name it."""
    screen = screen or SCREEN
    authority = os.path.join(scratch, "Xauthority")
    cookie = secrets.token_hex(16)
    open(authority, "w").close()
    subprocess.run(["xauth", "-q", "-f", authority, "add", ":0", ".", cookie], check=True)
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp",
         "-auth", authority], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb may write the number and its newline apart: the pipe is read to the
    # newline (closing it early kills Xvfb), or to its end if Xvfb fails.
    text, deadline = b"", time.monotonic() + 30
    try:
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 32) if ready else b""
            if not chunk:
                break
            text += chunk
    finally:
        os.close(read_end)
    number = text.decode(errors="replace").strip()
    if not text.endswith(b"\n") or not number.isdigit():
        xvfb.kill()
        xvfb.wait()
        raise RuntimeError(f"Xvfb did not name its display ({text!r})")
    subprocess.run(["xauth", "-q", "-f", authority, "add", f":{number}", ".", cookie], check=True)
    return xvfb, {"DISPLAY": f":{number}", "XAUTHORITY": authority}


def start_display(scratch, screen=None):
    """A private Xvfb (start_xvfb) and the environment that puts the client
    and the probes on it, the browser engine's sandbox off for root."""
    xvfb, display = start_xvfb(scratch, screen)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", **display)
    env.pop("WAYLAND_DISPLAY", None)
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return xvfb, env


def start_damage(build, env):
    """damage-probe watching the display of the environment."""
    # The new server may not take connections the moment it names its display.
    for attempt in range(20):
        try:
            return DamageWatch(os.path.join(build, "tools/table-probe/damage-probe"), env)
        except RuntimeError:
            if attempt == 19:
                raise
            time.sleep(0.25)


def start_web(build, run, scratch):
    """The run's web host on the pages of the run folder, as scripts/run starts
    it, and the game's settings naming it (section WEB, whatever it held)."""
    web_log = os.path.join(scratch, "web.log")
    web = subprocess.Popen([os.path.join(build, "tools/web-server/web-server"), "--root", os.path.join(run, "web"),
                            "--port", "0"], stdout=subprocess.PIPE, stderr=open(web_log, "w"), text=True)
    line = web.stdout.readline()
    match = re.match(r"^listening on (127\.0\.0\.1:\d+)$", line.strip())
    if not match:
        web.kill()
        web.wait()
        raise RuntimeError(f"the web server did not start ({line.strip()!r})")
    host = match.group(1)
    settings = os.path.join(run, "Korvo.ini")
    with open(settings, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").splitlines()
    kept, skip = [], False
    for line in lines:
        if line.startswith("["):
            skip = line.upper() == "[WEB]"
        if not skip:
            kept.append(line)
    kept += ["[WEB]", f"WebBase=http://{host}/"]
    with open(settings + ".new", "wb") as f:
        f.write("".join(line + "\r\n" for line in kept).encode("latin-1"))
    os.replace(settings + ".new", settings)
    return web, host


def web_served(web_log, page):
    try:
        with open(web_log, errors="replace") as f:
            return any(re.match(rf"^web-server: GET /*{re.escape(page.lstrip('/'))} 200$", line.strip()) for line in f)
    except OSError:
        return False


def write_keys(run):
    """Fresh keys in the run folder for the server, the hall and the client;
    the client's old logs there go too."""
    keys = os.path.join(run, "keys.ini")
    with open(keys, "w") as f:
        f.write(f"[KEYS]\nGameKey={secrets.token_hex(16)}\nHallKey={secrets.token_hex(16)}\n"
                f"AllowListKey={secrets.token_hex(16)}\nGreeting={secrets.token_urlsafe(15)[:20]}\n")
    os.chmod(keys, 0o600)
    for old in os.listdir(run):
        if old.startswith("Game") and old.endswith(".log"):
            os.remove(os.path.join(run, old))
    return keys


def start_server(build, keys, scratch, next_hand_pause_s=3600, deal=True):
    """The test server on the stacked hand of scripts/run, dealing the next
    hand that long after a hand's end; its log lines, and its port. With deal
    False no player is counted ready, so no hand is dealt and the table
    stands still."""
    if deal:
        table = ["--throw-seconds", "5", "--claim-seconds", "2", "--throw-grace", "4000", "--deal-pause", "8",
                 "--auto-ready", "--deck", os.path.join(ROOT, "scripts/run-deck.ini"), "--seed", "7",
                 "--next-hand-pause", str(next_hand_pause_s)]
    else:
        table = ["--deal-pause", "3600"]
    server = subprocess.Popen(
        [os.path.join(build, "tools/test-server/test-server"), "--keys", keys, "--port", "0", "--bots", BOTS,
         *table, "--stamp-lines"],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    log = LineWatch(server.stdout, os.path.join(scratch, "server.log"), stamped=True)
    try:
        log.wait(r"listening on 127\.0\.0\.1:\d+", 10)
    except RuntimeError:
        server.kill()
        server.wait()
        raise
    return server, log, re.search(r":(\d+)$", log.all(r"listening on")[0][1]).group(1)


def start_hall(build, program, keys, port, web_host, cores, env, scratch):
    """The test hall, pinned to the cores, launching the program as the client."""
    # The run's own hall endpoint, so that no other hall on the machine meets it.
    env["GAMEHALL_RUNTIME_DIR"] = os.path.join(scratch, "hall-endpoint")
    return subprocess.Popen(
        ["taskset", "-c", cores, os.path.join(build, "tools/test-hall/test-hall"), "--client", program,
         "--keys", keys, "--port", port, "--user", USER, "--table", TABLE,
         "--chair", CHAIR, "--bots", BOTS, "--exit-report", os.path.join(scratch, "exit-report.txt"),
         "--advert-base", f"http://{web_host}", "--notice-host", web_host, "--notice-interval", "600",
         "--allow-host", web_host, "--allow-host", "127.0.0.1", "--allow-host", "localhost"],
        env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)


def find_client(hall, seconds):
    """The client the hall launched (under whatever started it), once it runs."""
    end = time.time() + seconds
    while time.time() < end:
        for p in descendants(hall.pid):
            try:
                if os.readlink(f"/proc/{p}/exe").endswith("mahjong-client"):
                    return p
            except OSError:
                pass
        time.sleep(0.002)
    raise RuntimeError("the hall launched no client")


def wait_ended(process, seconds):
    """Waits at most that long for the process to end."""
    try:
        process.wait(seconds)
    except subprocess.TimeoutExpired:
        pass


def leave_table(hall, seconds=15):
    """The hall has the client leave the table; the hall's end is waited for that long."""
    hall.stdin.write(f"leave {USER} {CHAIR}\n")
    hall.stdin.flush()
    wait_ended(hall, seconds)


def stop_processes(processes, seconds=5):
    """The processes still running, the last started first: ended, killed
    when one has not ended that long after."""
    for p in reversed(processes):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(seconds)
            except subprocess.TimeoutExpired:
                p.kill()


def one_run(build, run, cores, rest_seconds, sound=False, strace_seconds=0.0):
    scratch = tempfile.mkdtemp(prefix="table-probe-")
    processes = []
    try:
        xvfb, env = start_display(scratch)
        processes.append(xvfb)
        if sound:
            env["SDL_AUDIODRIVER"] = "dummy"
            set_profile_value(os.path.join(run, "Korvo.ini"), "GAMESET", "Silence", "0")
        keys = write_keys(run)
        damage = start_damage(build, env)
        processes.append(damage.process)
        web, web_host = start_web(build, run, scratch)
        processes.append(web)
        server, log, port = start_server(build, keys, scratch, 3600)
        processes.append(server)
        hall = start_hall(build, os.path.join(run, "mahjong-client"), keys, port, web_host, cores, env, scratch)
        processes.append(hall)
        client = find_client(hall, 30)
        started = proc_stat(client)["start_ms"]
        cpu = CpuSamples(client)

        seated = log.wait(rf"user {USER} (sits|entered again) at chair {CHAIR}", 60)
        shown = None
        end = time.time() + 10
        while shown is None and time.time() < end:
            shown = damage.first_after(seated, 10000)
            time.sleep(0.001)
        launch_cpu = tree_cpu(client)
        time.sleep(max(0.0, (shown[0] + 500 - now_ms()) / 1000))
        rss_table = proc_stat(client)["rss_mb"]
        loaded_at_table = loaded_libraries(client, GL_LIBRARIES + ("libQt6WebEngineCore",))

        hand_started = log.wait(r"hand 1 started", 60)
        hand_ended = log.wait(r"hand 1 ended", 180)
        # The sample after the hand's end is in once a sampling period has passed.
        time.sleep(max(0.0, (hand_ended + 3 * CPU_SAMPLE_S * 1000 - now_ms()) / 1000))
        play_seconds = (hand_ended - hand_started) / 1000
        play_cpu = 100.0 * (cpu.at(hand_ended) - cpu.at(hand_started)) / play_seconds
        played = damage.between(hand_started, hand_ended)
        play_area = sum(e[3] * e[4] for e in played) / (SCREEN[0] * SCREEN[1]) / play_seconds
        latencies, throws, catches = notice_latencies(log, damage, hand_started, hand_ended)

        # The result panel has come up and settled.
        time.sleep(4)
        rest_start, rest_cpu0, threads0 = now_ms(), proc_stat(client)["cpu_s"], thread_cpu(client)
        switches0 = thread_switches(client)
        time.sleep(rest_seconds)
        rest_end, rest_cpu1, threads1 = now_ms(), proc_stat(client)["cpu_s"], thread_cpu(client)
        switches1 = thread_switches(client)
        seconds = (rest_end - rest_start) / 1000
        busiest = sorted(((threads1[n] - threads0.get(n, 0.0)) * 100 / seconds, n) for n in threads1)[::-1][:4]
        print("  busiest threads at rest (% of a core): "
              + ", ".join(f"{name} {pct:.1f}" for pct, name in busiest if pct > 0), flush=True)
        own_wakeups, ui_wakeups, browser_wakeups, woken = switches_between(switches0, switches1, seconds, client)
        print("  wake-ups at rest a second: "
              + ", ".join(f"{name} {n:.1f}" for name, n in sorted(woken.items(), key=lambda i: -i[1]) if n > 0),
              flush=True)
        # Apart from the window above, which strace would have slowed.
        timeouts, asked_ms = poll_timeouts(client, strace_seconds) if strace_seconds > 0 else (None, None)
        rest = damage.between(rest_start, rest_end)
        area = sum(e[3] * e[4] for e in rest) / (SCREEN[0] * SCREEN[1])
        result = {
            "launch_s": (shown[0] - started) / 1000,
            "launch_cpu_s": launch_cpu,
            "rss_table_mb": rss_table,
            "play_cpu_pct": play_cpu,
            "play_presents_per_s": damage.presents(hand_started, hand_ended) / play_seconds,
            "play_area_frac": play_area,
            "rest_cpu_pct": 100.0 * (rest_cpu1 - rest_cpu0) / seconds,
            "rest_presents_per_s": damage.presents(rest_start, rest_end) / seconds,
            "rest_area_frac": area / seconds,
            "rest_wakeups_per_s": own_wakeups,
            "rest_ui_wakeups_per_s": ui_wakeups,
            "rest_browser_wakeups_per_s": browser_wakeups,
            "rest_ui_poll_timeouts_per_s": float("nan") if timeouts is None else timeouts,
            "rest_ui_poll_timeout_ms": float("nan") if asked_ms is None else asked_ms,
            "notice_ms": latencies,
            "throw_ms": throws,
            "catch_ms": catches,
            "sounds_not_played": sounds_not_played(run),
            "rss_rest_mb": proc_stat(client)["rss_mb"],
            "children_rss_mb": children_rss(client),
            "children_pss_mb": children_pss(client),
            "loaded_at_table": loaded_at_table,
            "gl_loaded_at_rest": loaded_libraries(client, GL_LIBRARIES),
            "advert_served": web_served(os.path.join(scratch, "web.log"), "/advert/window/1001/kx.htm"),
        }
        leave_table(hall)
        cpu.stop = True
        return result
    finally:
        stop_processes(processes)
        shutil.rmtree(scratch, ignore_errors=True)


# What a run reports beside its figures.
NOT_FIGURES = ("notice_ms", "throw_ms", "catch_ms", "loaded_at_table", "gl_loaded_at_rest", "advert_served")


def spread(values):
    """min/median/max of the values, or None for none."""
    return {"min": min(values), "median": statistics.median(values), "max": max(values),
            "n": len(values)} if values else None


def spread_text(values):
    if not values:
        return "none"
    return f"{min(values):.1f}/{statistics.median(values):.1f}/{max(values):.1f} ms (n {len(values)})"


WAKEUP_FIGURES = ("rest_wakeups_per_s", "rest_ui_wakeups_per_s", "rest_browser_wakeups_per_s",
                  "rest_ui_poll_timeouts_per_s")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--run")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--rest-seconds", type=float, default=10.0)
    parser.add_argument("--sound", action="store_true",
                        help="sounds on, on SDL's dummy audio driver (checked to play in real time first)")
    parser.add_argument("--strace-seconds", type=float, default=5.0)
    parser.add_argument("--json")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    run = os.path.abspath(args.run or os.path.join(build, "run"))
    driver = None
    if args.sound:
        wave_path = os.path.join(run, THROW_WAVE)
        driver = driver_play(wave_path, args.cores)
        driver["wave_ms"] = wave_ms(wave_path)
        print(f"{driver['driver']} driver plays {THROW_WAVE} ({driver['wave_ms']:.1f} ms) to its end in "
              f"{spread_text(driver['play_ms'])}", flush=True)
        if driver["driver"] != "dummy" or min(driver["play_ms"]) < 0.8 * driver["wave_ms"]:
            raise SystemExit("the dummy driver does not hold a play for the sound's length: "
                             "the figures would be those without sound")
    runs, failures = [], 0
    while len(runs) < args.runs:
        try:
            result = one_run(build, run, args.cores, args.rest_seconds, args.sound, args.strace_seconds)
        except RuntimeError as error:
            # A hand that went off its script (a chair out of time on a busy
            # machine) or a client that did not come up: said, and run again.
            failures += 1
            print(f"run failed: {error}", flush=True)
            if failures > args.runs:
                raise
            continue
        i = len(runs)
        notices = result["notice_ms"]
        print(f"run {i + 1}: " + ", ".join(f"{k} {v:.3f}" for k, v in result.items() if k not in NOT_FIGURES)
              + f", loaded {result['loaded_at_table']}, GL at rest {result['gl_loaded_at_rest']}"
              + f", advert served {result['advert_served']}"
              + f", notices {len(notices)} median {statistics.median(notices) if notices else float('nan'):.1f} ms"
              + f", throws min/median/max {spread_text(result['throw_ms'])}"
              + f", catches {spread_text(result['catch_ms'])}"
              + f", load {os.getloadavg()[0]:.1f}",
              flush=True)
        runs.append(result)
    summary = {key: statistics.median(r[key] for r in runs) for key in runs[0] if key not in NOT_FIGURES}
    summary["advert_served_runs"] = sum(1 for r in runs if r["advert_served"])
    notices = [n for r in runs for n in r["notice_ms"]]
    summary.update(notices=len(notices), notice_median_ms=statistics.median(notices) if notices else None,
                   notice_p90_ms=percentile(notices, 0.9))
    throws = [n for r in runs for n in r["throw_ms"]]
    summary.update(throw_ms=spread(throws), catch_ms=spread([n for r in runs for n in r["catch_ms"]]),
                   throw_run_medians_ms=spread([statistics.median(r["throw_ms"]) for r in runs if r["throw_ms"]]),
                   sound=args.sound, audio_driver=driver)
    summary["failed_runs"] = failures
    # A machine's load moves the wake-ups at rest: their spread over the runs.
    for key in WAKEUP_FIGURES:
        values = [r[key] for r in runs if r[key] == r[key]]
        summary[key + "_min_median_max"] = [min(values), statistics.median(values), max(values)] if values else None
    print("median of", len(runs), "runs:", json.dumps(summary, indent=1))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "summary": summary}, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
