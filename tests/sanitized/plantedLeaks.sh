# The check on the copy of the sanitized game with planted leaks (plantedLeak.cpp), for the X11 and the
# Wayland runs alike: each planted leak in a report of its own, the game's blocks and the surface SDL
# made for it with SDL's frames above the game's, whatever tests/lsan.supp excuses. The sourcing
# library gives SCRATCH (the game's stderr in game.err), EXIT_STATUS and fail.

# reported A B: whether one leak's report matches both extended expressions A and B.
reported() {
  awk -v RS= -v a="$1" -v b="$2" '/leak of/ && $0 ~ a && $0 ~ b { found = 1 } END { exit !found }' "$SCRATCH/game.err"
}

# check_planted_leaks: the copy, ended, reported both of its leaks and did not end with status 0.
check_planted_leaks() {
  [ "$EXIT_STATUS" != 0 ] || fail "the copy with planted leaks ended with status 0"
  reported plantedLeak SDL_CreateRGBSurface || fail "the surface the game lost was not reported: $(grep -v '^MESA' "$SCRATCH/game.err")"
  reported plantedLeak '192 byte\\(s\\) in 4 object\\(s\\)' ||
    fail "the blocks the game lost were not reported: $(grep -v '^MESA' "$SCRATCH/game.err")"
}
