"""Sounds: synthesised in plain Python, voices spoken by festival's HTS voice
and shaped by sox, all encoded with oggenc under a fixed stream serial so the
bytes repeat."""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

from common import AssetError

RATE = 22050

VOICES = {
    142: "I'd like this kind of tattoo.",
    143: "Can you do this one for me?",
    144: "I want this design, please.",
    135: "Hey, that's not the design!",
    136: "Watch where you put that needle!",
    145: "This looks terrible.",
    139: "Hmm, it's okay so far.",
    137: "Wow, that looks great!",
    203: "Ouch!",
}


# --- files ------------------------------------------------------------------

def write_wav(path, samples, rate=RATE):
    peak = max(1e-9, max(abs(s) for s in samples))
    if peak > 1.0:
        raise AssetError(f"{path}: clips (peak {peak:.2f})")
    data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise AssetError(f"{path}: not 16-bit")
        ch, rate, n = w.getnchannels(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    vals = struct.unpack("<%dh" % (len(raw) // 2), raw)
    if ch > 1:
        vals = vals[::ch]
    return [v / 32768.0 for v in vals], rate, ch


def encode(samples, out_path, serial, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial),
                        "-o", out_path, wav], check=True)


def decode(path):
    """Decodes an Ogg file back to samples: proof that it plays."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return read_wav(wav)


# --- levels ---------------------------------------------------------------------

# Every voice line and both tunes play at one loudness (RMS), so that no line
# is drowned by the music nor shouts over it; no decoded sample rises above
# CEILING_DB, which leaves the mixer room when sounds overlap.
LEVEL_DB = -17.5
CEILING_DB = -1.0
# The needle plays at volume 0.1 (25 of 255) under the voices; laptop speakers
# give little below 300 Hz, so the buzz keeps its energy in BAND.
NEEDLE_VOLUME = 25 / 255
BAND = (300.0, 4000.0)
# The buzz's crest is small, so it can sit this loud under the ceiling.
BUZZ_DB = -7.0


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def rms(s):
    return math.sqrt(sum(v * v for v in s) / len(s))


def peak(s):
    return max(abs(v) for v in s)


def limit(s, ceiling, loops, hold=55):
    """Lowers the few peaks above `ceiling` by a gain that eases in and out
    over 2 * `hold` samples instead of clipping them; the gain wraps round a
    loop."""
    n = len(s)
    floor = [1.0] * n
    for i, v in enumerate(s):
        if abs(v) > ceiling:
            need = ceiling / abs(v)
            for j in range(i - 2 * hold, i + 2 * hold + 1):
                if loops or 0 <= j < n:
                    floor[j % n] = min(floor[j % n], need)
    # A moving average over 2 * hold + 1 samples of gains that hold each
    # peak's need 2 * hold either side never rises above that need.
    width = 2 * hold + 1
    ext = floor[-hold:] + floor + floor[:hold] if loops else \
        [1.0] * hold + floor + [1.0] * hold
    acc = sum(ext[:width])
    out = []
    for i in range(n):
        out.append(s[i] * acc / width)
        acc += ext[i + width] - ext[i] if i + width < len(ext) else 0.0
    return out


def level(s, rms_db, ceiling_db, loops):
    """Scales to `rms_db` with the peaks held under `ceiling_db`."""
    ceiling = 10 ** (ceiling_db / 20)
    for _ in range(3):
        gain = 10 ** (rms_db / 20) / rms(s)
        s = limit([v * gain for v in s], ceiling, loops)
    return s


def biquad_loop(s, b, a):
    """A two-pole filter run twice round a loop so its state joins up."""
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(s)
    for _ in range(2):
        for i, x in enumerate(s):
            y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
    return out


def band_rms(s, lo, hi):
    """RMS between `lo` and `hi` Hz: two Butterworth high-passes and two
    low-passes, as the asset test measures it."""
    q = 1 / math.sqrt(2)
    for f, high in ((lo, True), (lo, True), (hi, False), (hi, False)):
        w = 2 * math.pi * f / RATE
        al, c = math.sin(w) / (2 * q), math.cos(w)
        k = (1 + c) / 2 if high else (1 - c) / 2
        b = (k, -2 * k if high else 2 * k, k)
        a0 = 1 + al
        s = biquad_loop(s, [v / a0 for v in b], (1.0, -2 * c / a0,
                                                  (1 - al) / a0))
    return rms(s)


def encode_levelled(samples, path, serial, quality, loops, rms_db):
    """Levels (to `rms_db`, or by the peak when it is None), encodes and
    decodes again. Vorbis can round a peak up by a decibel, so the ceiling
    before encoding comes down until the decoded peak is under CEILING_DB.
    Returns the decoded samples, rate and channels."""
    ceiling_db = CEILING_DB - 1.0
    while ceiling_db > CEILING_DB - 6.0:
        if rms_db is None:
            s = normalise(samples, 10 ** (ceiling_db / 20))
        else:
            s = level(samples, rms_db, ceiling_db, loops)
        encode(s, path, serial, quality)
        decoded, rate, channels = decode(path)
        if db(peak(decoded)) <= CEILING_DB - 0.05:
            return decoded, rate, channels
        ceiling_db -= 0.5
    raise AssetError(f"{path}: the peak stays above {CEILING_DB} dBFS")


# --- building blocks ----------------------------------------------------------

def normalise(s, peak=0.89):
    m = max(abs(v) for v in s) or 1.0
    return [v * peak / m for v in s]


def lowpass_loop(s, cutoff):
    """One-pole low-pass run twice round a loop so its state joins up."""
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = [0.0] * len(s)
    for _ in range(2):
        for i, v in enumerate(s):
            y += a * (v - y)
            out[i] = y
    return out


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Loop:
    """A circular mix buffer: a note that runs past the end wraps to the
    start, so the loop joins without a seam."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n

    def add(self, start, samples):
        i0 = int(round(start * RATE))
        n, buf = self.n, self.buf
        for j, v in enumerate(samples):
            buf[(i0 + j) % n] += v


def env_adsr(n, a, d, s_level, r, total=None):
    a, d, r = int(a * RATE), int(d * RATE), int(r * RATE)
    out = []
    hold = max(0, n - a - d)
    for i in range(n):
        if i < a:
            e = i / max(1, a)
        elif i < a + d:
            e = 1.0 - (1.0 - s_level) * (i - a) / max(1, d)
        else:
            e = s_level
        out.append(e)
    tail = [s_level * (1.0 - i / max(1, r)) for i in range(r)]
    return out + tail


def tone(freq, dur, shape="sine", a=0.01, d=0.1, s=0.7, r=0.1, vib=0.0,
         bright=1.0):
    n = int(dur * RATE)
    env = env_adsr(n, a, d, s, r)
    out = []
    ph = 0.0
    for i, e in enumerate(env):
        f = freq * (1.0 + vib * math.sin(2 * math.pi * 5.2 * i / RATE)
                    * min(1.0, i / (0.3 * RATE)))
        ph += f / RATE
        x = ph % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * x)
        elif shape == "tri":
            v = 4 * abs(x - 0.5) - 1
        elif shape == "saw":
            # a few harmonics only: soft, no aliasing
            v = sum(math.sin(2 * math.pi * k * x) / k
                    for k in range(1, 6)) * 0.55
        elif shape == "square":
            v = sum(math.sin(2 * math.pi * k * x) / k
                    for k in (1, 3, 5, 7)) * 0.8
        else:
            v = math.sin(2 * math.pi * x) + bright * 0.35 * \
                math.sin(4 * math.pi * x)
        out.append(v * e)
    return out


def kick(rnd):
    n = int(0.28 * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 45 + 90 * math.exp(-t * 30)
        ph += f / RATE
        out.append(math.sin(2 * math.pi * ph) * math.exp(-t * 11))
    return out


def snare(rnd):
    n = int(0.2 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        noise = rnd.uniform(-1, 1) * math.exp(-t * 22)
        body = math.sin(2 * math.pi * 185 * t) * math.exp(-t * 30)
        out.append(0.55 * noise + 0.45 * body)
    return out


def hat(rnd, open_=False):
    n = int((0.12 if open_ else 0.04) * RATE)
    out, prev = [], 0.0
    for i in range(n):
        t = i / RATE
        v = rnd.uniform(-1, 1)
        hp = v - prev           # crude high-pass: hiss, no thump
        prev = v
        out.append(hp * 0.5 * math.exp(-t * (25 if open_ else 80)))
    return out


# --- the sounds -----------------------------------------------------------------

def highpass_loop(s, cutoff):
    low = lowpass_loop(s, cutoff)
    return [v - w for v, w in zip(s, low)]


def needle_buzz():
    """The tattoo machine: the armature strikes 120 times a second and the
    frame rings after each strike, driven hard so the buzz stays dense. Its
    energy lies between 300 Hz and 4 kHz, where a laptop's speakers play, not
    in the coil's hum. One second holds a whole number of every period, so
    it loops."""
    rnd = random.Random(148)
    n = RATE
    raw = [0.0] * n
    for i in range(n):
        t = i / RATE
        # Half a cycle in, so the loop point falls between two strikes
        # rather than on the edge of one.
        x = (t * 120.0 + 0.5) % 1.0
        since = x / 120.0
        hit = math.exp(-since * 300.0)
        ring = hit * (math.sin(2 * math.pi * 1450 * since) +
                      0.7 * math.sin(2 * math.pi * 2650 * since + 1.0) +
                      0.35 * math.sin(2 * math.pi * 3700 * since + 2.0))
        pulse = 1.0 if x < 0.28 else -0.35
        rattle = rnd.uniform(-1, 1) * (0.15 + 0.6 * hit)
        wobble = 1.0 + 0.08 * math.sin(2 * math.pi * 3 * t)
        raw[i] = (0.9 * ring + 0.25 * pulse + 0.4 * rattle) * wobble
    s = lowpass_loop(highpass_loop(highpass_loop(raw, 350), 350), 4500)
    m = peak(s)
    s = [math.tanh(8.0 * v / m) for v in s]
    return lowpass_loop(highpass_loop(s, 200), 6000)


def click():
    rnd = random.Random(201)
    n = int(0.045 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.8 * math.sin(2 * math.pi * 1750 * t) * math.exp(-t * 160)
        v += 0.4 * math.sin(2 * math.pi * 3100 * t) * math.exp(-t * 300)
        if i < 30:
            v += rnd.uniform(-0.5, 0.5) * (1 - i / 30)
        out.append(v)
    return normalise(out, 0.8)


# A minor: Am F C G, the melody in scale steps per eighth note (None rests).
BAR = 2.0          # seconds: 120 beats a minute, four beats a bar
CHORDS = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]
MELODY = [
    [76, None, 72, 74, 76, None, 79, 76],
    [77, None, 76, 74, 72, None, None, 69],
    [72, None, 74, 76, 79, None, 76, 74],
    [74, None, 71, 72, 74, None, None, None],
    [76, 79, 81, None, 79, 76, 74, 76],
    [77, None, 81, 79, 77, 76, 74, None],
    [76, None, 74, 72, 67, None, 72, 74],
    [71, None, 72, None, 74, None, 71, None],
    [69, None, 72, 76, 81, None, 79, 76],
    [77, None, 76, 77, 81, None, 77, 76],
    [72, 74, 76, None, 79, None, 76, None],
    [74, None, 71, 67, 69, None, None, None],
]


def menu_music():
    bars = len(MELODY)
    loop = Loop(bars * BAR)
    rnd = random.Random(202)
    eighth = BAR / 8
    for b in range(bars):
        root, third, fifth = CHORDS[b % 4]
        t0 = b * BAR
        # pad: soft triangle chord held through the bar
        for note in (root, third, fifth):
            loop.add(t0, [v * 0.07 for v in tone(midi_hz(note), BAR, "tri",
                                                   a=0.3, d=0.4, s=0.8,
                                                   r=0.4)])
        # bass: root and octave in a driving eighth pattern
        for k in range(8):
            note = root - 12 if k % 4 != 3 else root
            loop.add(t0 + k * eighth,
                     [v * 0.16 for v in tone(midi_hz(note), eighth * 0.8,
                                             "saw", a=0.005, d=0.08, s=0.5,
                                             r=0.05)])
        # lead
        for k, note in enumerate(MELODY[b]):
            if note is None:
                continue
            length = 1
            while k + length < 8 and MELODY[b][k + length] is None and \
                    length < 2:
                length += 1
            loop.add(t0 + k * eighth,
                     [v * 0.13 for v in tone(midi_hz(note),
                                             eighth * length * 0.9, "square",
                                             a=0.01, d=0.12, s=0.55, r=0.12,
                                             vib=0.004)])
        # drums
        for beat in range(4):
            tb = t0 + beat * BAR / 4
            if beat in (0, 2):
                loop.add(tb, [v * 0.42 for v in kick(rnd)])
            else:
                loop.add(tb, [v * 0.22 for v in snare(rnd)])
            loop.add(tb, [v * 0.2 for v in hat(rnd)])
            loop.add(tb + eighth, [v * 0.16 for v in hat(rnd, beat == 3)])
    return normalise(loop.buf, 0.85)


def game_over_music():
    """A short falling phrase in A minor that dies away; played once."""
    dur = 4.5
    n = int(dur * RATE)
    buf = [0.0] * (n + RATE)
    def put(t, s, g):
        i0 = int(t * RATE)
        for j, v in enumerate(s):
            if i0 + j < len(buf):
                buf[i0 + j] += v * g
    for t, note, d in ((0.0, 76, 0.45), (0.45, 74, 0.45), (0.9, 72, 0.45),
                       (1.35, 71, 0.6), (2.0, 69, 2.2)):
        put(t, tone(midi_hz(note), d, "square", a=0.01, d=0.2, s=0.6, r=0.3,
                    vib=0.006), 0.22)
    for t, chord, d in ((0.0, (57, 60, 64), 1.35), (1.35, (52, 56, 59), 0.65),
                        (2.0, (45, 57, 60, 64), 2.2)):
        for note in chord:
            put(t, tone(midi_hz(note), d, "tri", a=0.05, d=0.3, s=0.7, r=0.4),
                0.09)
    out = buf[:n]
    fade = int(0.6 * RATE)
    for i in range(fade):
        out[n - fade + i] *= 1.0 - i / fade
    return normalise(out, 0.85)


# Each line's mood: festival's speaking rate, then sox's pitch shift in cents
# and its bends (start s, cents, length s), which shape the tune of the line.
# Shifting whole lines up costs the listener more than it adds (greetings at
# +150 cents and the praise at +300 took the recogniser's word error rate at
# pitch 1.0 from 19% to 50%), so the moods live mostly in tempo and tune.
MOODS = {
    "friendly": dict(rate=0.95, cents=50, bends=((0.0, 120, 0.2),
                                                 (0.25, -120, 0.35))),
    "annoyed": dict(rate=1.1, cents=-50, bends=()),
    "disappointed": dict(rate=0.85, cents=-150, bends=((0.5, -150, 0.5),)),
    "lukewarm": dict(rate=0.92, cents=-50, bends=()),
    "delighted": dict(rate=1.0, cents=100, bends=((0.0, 300, 0.15),
                                                  (0.2, -300, 0.4))),
    "cry": dict(rate=1.3, cents=400, bends=((0.0, 300, 0.08),
                                            (0.1, -500, 0.2))),
}
LINE_MOODS = {142: "friendly", 143: "friendly", 144: "friendly",
              135: "annoyed", 136: "annoyed", 145: "disappointed",
              139: "lukewarm", 137: "delighted", 203: "cry"}
FESTIVAL_VOICE = "cmu_us_slt_arctic_hts"
# Words festival would otherwise spell out letter by letter.
LEXICON = ['(lex.add.entry \'("hmm" n (((hh m) 1))))']


def read_f32(path):
    with open(path, "rb") as f:
        raw = f.read()
    return list(struct.unpack("<%df" % (len(raw) // 4), raw))


def speak(text, rate=1.0, cents=0, bends=()):
    """Festival's HTS voice at `rate`, then sox's pitch and bends, as
    floats at RATE."""
    with tempfile.TemporaryDirectory() as tmp:
        txt = os.path.join(tmp, "line.txt")
        wav = os.path.join(tmp, "voice.wav")
        raw = os.path.join(tmp, "voice.f32")
        with open(txt, "w") as f:
            f.write(text + "\n")
        evals = [f"(voice_{FESTIVAL_VOICE})"] + LEXICON + [
            "(set! hts_engine_params (append hts_engine_params "
            f"(list (list \"-r\" {rate}))))"]
        subprocess.run(["text2wave"] + [a for e in evals for a in ("-eval", e)]
                       + [txt, "-o", wav], check=True, capture_output=True)
        effects = ["highpass", "70"]
        if cents:
            effects += ["pitch", str(cents)]
        if bends:
            effects += ["bend"] + [f"{a},{c},{d}" for a, c, d in bends]
        effects += ["rate", "-v", str(RATE)]
        # -R: sox's repeatable mode; floats out so nothing is dithered.
        subprocess.run(["sox", "-R", "-D", wav, "-t", "raw", "-e",
                        "floating-point", "-b", "32", "-c", "1", raw]
                       + effects, check=True)
        s = read_f32(raw)
    # trim the silence around the words, leaving a short breath
    thr = 0.01 * max(abs(v) for v in s)
    first = next(i for i, v in enumerate(s) if abs(v) > thr)
    last = len(s) - next(i for i, v in enumerate(reversed(s)) if abs(v) > thr)
    pad = int(0.04 * RATE)
    s = s[max(0, first - pad):min(len(s), last + pad)]
    ramp = int(0.005 * RATE)
    for i in range(ramp):
        s[i] *= i / ramp
        s[-1 - i] *= i / ramp
    return normalise(s, 0.85)


def voice(res_id):
    return speak(VOICES[res_id], **MOODS[LINE_MOODS[res_id]])


# id: (file name, maker, Vorbis quality, loops, RMS in dBFS or None to
# level by the peak)
SOUNDS = {
    148: ("needle_buzz", needle_buzz, 4, True, BUZZ_DB),
    201: ("click", click, 2, False, None),
    202: ("menu_music", menu_music, 1, True, LEVEL_DB),
    190: ("game_over_music", game_over_music, 1, False, LEVEL_DB),
}
VOICE_NAMES = {142: "greeting_1", 143: "greeting_2", 144: "greeting_3",
               135: "complaint_1", 136: "complaint_2", 145: "rating_bad",
               139: "rating_middling", 137: "rating_good", 203: "pain"}
for _id in VOICES:
    SOUNDS[_id] = ("voice_" + VOICE_NAMES[_id], (lambda i=_id: voice(i)), 1,
                   False, LEVEL_DB)
