#!/usr/bin/env python3
"""Launch to first shown window: Aerolume against a plain Qt window with a dozen labels and
against the minimal Qt window.

Each run spawns the program with AEROLUME_MEDIR_LANCAMENTO=1, on a simulated Mac and a
TMPDIR of its own; the program prints the CLOCK_MONOTONIC time at which its first window
was exposed and painted, and quits. The launch time is that moment minus the moment just
before the spawn. Each round runs every program once, so that all meet the same machine, in
an order drawn afresh per round: a launch's time depends on which program ran just before
it, and with a fixed order the ratio depends on the order chosen (here, 30 rounds each,
four times: 1.26–1.28× with Aerolume, minimal, labels and 1.15–1.21× with minimal, Aerolume,
labels). One run of each comes first to warm the file cache and is not counted.

Usage: lancamento.py APP MINIMAL [RUNS [LABELS]]. LABELS, a plain window with a dozen labels,
is measured in the same rounds: it draws text as Aerolume does, so the ratio to it is the one
that carries to another machine. The minimal window draws no text, so it never loads the font
database or a font, and the ratio to it grows where loading fonts costs more. The display comes from the environment (DISPLAY for Xvfb,
or QT_QPA_PLATFORM=offscreen). Prints one JSON object with the medians in ms.
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def lancar(programa):
    pasta = tempfile.mkdtemp(prefix="aerolume-lancamento-")
    try:
        os.mkdir(os.path.join(pasta, "sim"))
        os.mkdir(os.path.join(pasta, "tmp"))
        ambiente = dict(os.environ, AEROLUME_MEDIR_LANCAMENTO="1",
                        AEROLUME_SIM_DIR=os.path.join(pasta, "sim"),
                        TMPDIR=os.path.join(pasta, "tmp"),
                        XDG_RUNTIME_DIR=os.path.join(pasta, "tmp"))
        antes = time.monotonic()
        processo = subprocess.Popen([programa], env=ambiente, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True)
        try:
            saida, _ = processo.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            processo.kill()
            processo.communicate()
            raise SystemExit(f"{programa} showed no window within 60 s")
        linhas = saida.split()
        if processo.returncode != 0 or not linhas:
            raise SystemExit(f"{programa} did not report its first window (status {processo.returncode})")
        return (float(linhas[0]) - antes) * 1000.0
    finally:
        shutil.rmtree(pasta, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    app, minima = sys.argv[1], sys.argv[2]
    vezes = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    programas = {"app": app, "minima": minima}
    if len(sys.argv) > 4:
        programas["rotulos"] = sys.argv[4]
    for programa in programas.values():
        lancar(programa)
    tempos = {nome: [] for nome in programas}
    sorteio = random.Random(1)
    for _ in range(vezes):
        for nome in sorteio.sample(list(programas), len(programas)):
            tempos[nome].append(lancar(programas[nome]))
    medianas = {nome: statistics.median(t) for nome, t in tempos.items()}
    resultado = {f"{nome}_ms": round(m, 2) for nome, m in medianas.items()}
    resultado["razao"] = round(medianas["app"] / medianas["minima"], 3)
    if "rotulos" in medianas:
        resultado["razao_rotulos"] = round(medianas["app"] / medianas["rotulos"], 3)
    resultado["execucoes"] = vezes
    print(json.dumps(resultado))


if __name__ == "__main__":
    main()
