#!/usr/bin/env python3
"""Writes the solved-game chime, resources/rcdata/1000.wav, the same way every time.

A rising four-note bell arpeggio (G5 C6 E6 G6) with a soft decay, PCM 16 bits, 2 channels,
22,050 samples per second: exactly 42,752 frames (171,008 bytes of samples) and a LIST/INFO
chunk, so the file is 171,100 bytes long. Needs only the Python standard library.

    python3 tools/make-chime.py [output.wav]
"""
import math
import os
import struct
import sys

RATE = 22050
CHANNELS = 2
BITS = 16
FRAMES = 42752  # 171,008 bytes of samples
NOTES = [  # (start in seconds, frequency in Hz, pan from -1 left to 1 right)
    (0.00, 783.99, -0.35),
    (0.11, 1046.50, -0.12),
    (0.22, 1318.51, 0.12),
    (0.33, 1567.98, 0.35),
]
PARTIALS = [(1.0, 1.0, 0.55), (2.0, 0.32, 0.30), (3.0, 0.12, 0.18), (4.2, 0.05, 0.10)]
ATTACK = 0.004
FADE_OUT = 0.25
PEAK = 0.62


def render():
    left = [0.0] * FRAMES
    right = [0.0] * FRAMES
    for start, freq, pan in NOTES:
        gain_l = math.cos((pan + 1) * math.pi / 4)
        gain_r = math.sin((pan + 1) * math.pi / 4)
        first = int(round(start * RATE))
        for n in range(first, FRAMES):
            t = (n - first) / RATE
            env = min(1.0, t / ATTACK)
            v = 0.0
            for ratio, amp, decay in PARTIALS:
                v += amp * math.exp(-t / decay) * math.sin(2 * math.pi * freq * ratio * t)
            v *= env
            left[n] += v * gain_l
            right[n] += v * gain_r
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = PEAK * 32767 / peak
    fade_frames = int(FADE_OUT * RATE)
    pcm = bytearray()
    for n in range(FRAMES):
        fade = min(1.0, (FRAMES - 1 - n) / fade_frames)
        for x in (left[n], right[n]):
            s = int(round(x * scale * fade))
            pcm += struct.pack('<h', max(-32768, min(32767, s)))
    return bytes(pcm)


def info_chunk():
    def sub(tag, text):
        data = text.encode('ascii') + b'\0'
        if len(data) % 2:
            data += b'\0'
        return tag + struct.pack('<I', len(data)) + data
    body = b'INFO' + sub(b'INAM', 'Numbra Gong') + sub(b'ICOP', 'Kelvora')
    return b'LIST' + struct.pack('<I', len(body)) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'rcdata', '1000.wav')
    pcm = render()
    block = CHANNELS * BITS // 8
    fmt = struct.pack('<HHIIHH', 1, CHANNELS, RATE, RATE * block, block, BITS)
    chunks = (b'fmt ' + struct.pack('<I', len(fmt)) + fmt + info_chunk() +
              b'data' + struct.pack('<I', len(pcm)) + pcm)
    wav = b'RIFF' + struct.pack('<I', 4 + len(chunks)) + b'WAVE' + chunks
    assert len(pcm) == 171008, len(pcm)
    assert len(wav) == 171100, len(wav)
    with open(out, 'wb') as f:
        f.write(wav)


if __name__ == '__main__':
    main()
