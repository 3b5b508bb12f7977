#!/usr/bin/env bash
# Checks that a headless program (the campaign runner, the battle runner) loads none of the display, OpenGL or video
# libraries: it links the model alone. Prints each such library that ldd lists; exit status 1 when there
# is any, 2 when the program cannot be read, 0 otherwise. Usage: check-runner-libraries.sh PROGRAM
set -u
program="${1:-}"
if [ -z "$program" ] || [ ! -x "$program" ]; then
    echo "check-runner-libraries: no program ${program:-(none given)}" >&2
    exit 2
fi
if ! listing="$(ldd "$program" 2>&1)"; then
    echo "check-runner-libraries: ldd failed on $program: $listing" >&2
    exit 2
fi
# SDL2; OpenGL (libGL, libGLU, libGLX, libOpenGL, libGLdispatch, libEGL); FFmpeg (libav*, libsw*, libpostproc).
found="$(printf '%s\n' "$listing" | awk '{print $1}' |
    grep -E '^(libSDL|libGL|libOpenGL|libEGL|libav|libsw|libpostproc)' || true)"
if [ -n "$found" ]; then
    while IFS= read -r library; do
        echo "$program loads $library (SDL, OpenGL or FFmpeg): it must link the model alone"
    done <<< "$found"
    exit 1
fi
echo "check-runner-libraries: $(basename "$program") loads no SDL, OpenGL or FFmpeg library"
exit 0
