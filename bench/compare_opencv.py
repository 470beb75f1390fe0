#!/usr/bin/python3
"""Side by side in one run: `qirvo find`, `qirvo.find` from Python and `check`, against
OpenCV's matchTemplate (TM_SQDIFF, with and without a mask) on the benchmarks'
desktop-like 1920 x 1080 screen and its 103 x 103 template. Not part of scripts/test; needs
Debian's python3-opencv.

    bench/compare_opencv.py BUILD_DIR [RUNS]

The command-line figure is the whole process (start, reading both BMP files, search,
printing), an upper bound of the search itself. qirvo.find is timed as a script calls it:
with both pictures already in memory (qirvo.Picture, as OpenCV's figure has them), and with
the two file paths (reading both files on every call). check is timed from Python (files
read on every call) and as the benchmark of the search alone. Both finds' answers are
checked against each other: every position that qirvo prints scores 0 in TM_SQDIFF (up to
rounding), and no other does."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import json

import cv2
import numpy as np


def median_ms(fn, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/main"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    qirvo = os.path.join(build, "bin", "qirvo")
    with tempfile.TemporaryDirectory(prefix="qirvo-opencv-") as tmp:
        subprocess.run([os.path.join(build, "bench", "qirvo_bench_inputs"), tmp], check=True)
        screen_path = os.path.join(tmp, "screen.bmp")
        template_path = os.path.join(tmp, "template.bmp")
        screen = cv2.imread(screen_path, cv2.IMREAD_COLOR)
        template = cv2.imread(template_path, cv2.IMREAD_COLOR)
        # The mask of qirvo's default: black template pixels are not compared.
        mask = np.where(template.any(axis=2, keepdims=True), 255, 0).astype(np.uint8)
        mask = np.repeat(mask, 3, axis=2)

        def find():
            return subprocess.run([qirvo, "find", template_path, screen_path],
                                  capture_output=True, text=True)

        out = find().stdout
        found = sorted(tuple(map(int, line.split())) for line in out.splitlines())
        scores = cv2.matchTemplate(screen, template, cv2.TM_SQDIFF, mask=mask)
        # The scores are sums of squared integer differences worked out in floating point:
        # a true match is 0 up to rounding, any mismatch at least 1.
        zero = sorted((int(x), int(y)) for y, x in zip(*np.nonzero(scores < 0.5)))
        agree = found == zero
        print(f"qirvo find found {found}; TM_SQDIFF zeros at {zero}; agree: {agree}")

        qirvo_ms = median_ms(find, runs)
        plain_ms = median_ms(lambda: cv2.matchTemplate(screen, template, cv2.TM_SQDIFF), runs)
        masked_ms = median_ms(
            lambda: cv2.matchTemplate(screen, template, cv2.TM_SQDIFF, mask=mask), runs)
        bench = subprocess.run(
            [os.path.join(build, "bench", "qirvo_bench_command_line"),
             "--benchmark_filter=findTypical/exact|BM_CheckTypical", "--benchmark_format=json",
             "--benchmark_repetitions=5"], capture_output=True, text=True, check=True)
        medians = {b["run_name"]: b["real_time"] for b in json.loads(bench.stdout)["benchmarks"]
                   if b.get("aggregate_name") == "median"}
        search_ms = next(v for k, v in medians.items() if k.startswith("findTypical"))
        check_search_ms = next(v for k, v in medians.items() if k.startswith("BM_CheckTypical"))

        # The module of this build, as a script imports it.
        sys.path.insert(0, os.path.join(build, "python"))
        import qirvo
        module_found = sorted((x, y) for x, y, _ in qirvo.find(template_path, screen_path))
        agree = agree and module_found == found
        screen_picture = qirvo.Picture(screen_path)
        template_picture = qirvo.Picture(template_path)
        module_ms = median_ms(lambda: qirvo.find(template_picture, screen_picture), runs * 5)
        module_files_ms = median_ms(lambda: qirvo.find(template_path, screen_path), runs)
        report = qirvo.check(template_path, screen_path)
        check_ms = median_ms(lambda: qirvo.check(template_path, screen_path), runs)

        print(f"median of {runs} runs on {os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}:")
        print(f"  qirvo find, search alone        {search_ms:8.1f} ms  (benchmark median)")
        print(f"  qirvo find, whole process       {qirvo_ms:8.1f} ms")
        print(f"  qirvo.find, pictures in memory  {module_ms:8.1f} ms  (target 10 ms)")
        print(f"  qirvo.find, two file paths      {module_files_ms:8.1f} ms")
        for name, ms in (("OpenCV TM_SQDIFF          ", plain_ms),
                         ("OpenCV TM_SQDIFF with mask", masked_ms)):
            print(f"  {name}      {ms:8.1f} ms  ({ms / module_ms:.0f}x qirvo.find, target 40x; "
                  f"{ms / search_ms:.0f}x the search, {ms / qirvo_ms:.0f}x the whole process)")
        print(f"  check, search alone             {check_search_ms:8.1f} ms  (benchmark median)")
        print(f"  qirvo.check, two file paths     {check_ms:8.1f} ms  (target 50 ms; rival "
              f"{report['rival']['score'] if report['rival'] else None}, unique "
              f"{report['unique']})")
        sys.exit(0 if agree else 1)


if __name__ == "__main__":
    main()
