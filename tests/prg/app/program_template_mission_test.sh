#!/usr/bin/env bash
# The built program plays the template mission from a pad script, on the
# template content set with a temporary home. The script's "# expect:" lines
# are the log lines the walk must print, in that order, before the program
# ends (the walk's own end, such as the title's exit, or a "close" step);
# an "# expect matching:" line among them is an extended regular expression
# that the whole log line must match (for a figure that moves from run to
# run), and an "# expect anywhere:" line a log line that must be there at
# any place (what comes at a moment the ordered lines do not pin):
# it must then end with exit code 0, no
# sanitizer report, no failed debug check and no failed look-up or load. A second run on the same
# script without a close, in the home the first one saved in, must print
# its "# expect again:" lines in order (the save it reads takes it another
# way from the title); it is then ended by SIGTERM and must end as cleanly,
# with nothing missing either. A third run plays the same script as the first in a fresh
# home (the second one's walk differs: it reads the save), and no memory
# arena's peak (--stats) may grow past the first run's by more than
# kPeakSlack bytes: an arena that grew from one play to the next is named.
# The slack is for what the threads' timing moves (how many loads, sound
# voices and file buffers overlap: from 32 bytes to a few KiB from run to
# run); every peak that differs is printed. The frame figures of the first
# run are printed; on any failure the last 50 lines of the log are.
#   program_template_mission_test.sh QRVN BUILDER SCRIPT [SECONDS]
# SECONDS: the standstill after which a wait gives up (program_wait.sh).
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
content=$home/content
"$builder" "$content" >/dev/null || { echo "FAIL: the builder failed"; exit 1; }

# Each expected line starts with its kind: "=" the line itself, "~" a
# pattern of the whole line.
mapfile -t walk_lines < <(sed -n -e 's/^# expect: /=/p' -e 's/^# expect matching: /~/p' "$script")
mapfile -t again_lines < <(sed -n 's/^# expect again: /=/p' "$script")
mapfile -t anywhere_lines < <(sed -n 's/^# expect anywhere: //p' "$script")
[ ${#walk_lines[@]} -gt 0 ] || { echo "FAIL: $script expects nothing"; exit 1; }
expected=("${walk_lines[@]}")
grep -vE '^[^#]*\bclose\b' "$script" >"$home/no_close.pad"

log=""
pid=""
fail() {
    echo "FAIL: $1"
    if [ -n "$log" ] && [ -f "$log" ]; then
        echo "---- the last 50 lines of the program's log ----"
        tail -n 50 "$log"
    fi
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    exit 1
}

# Starts the program on a pad script in a home (made on first use), with
# the log LOG_NAME.log there; sets pid and log.
start() {
    local name=$1 pad=$2 log_name=$3
    local user=$home/$name
    mkdir -p "$user/run" "$user/Documents"
    chmod 700 "$user/run"
    log=$user/$log_name.log
    HOME=$user XDG_RUNTIME_DIR=$user/run XDG_DOCUMENTS_DIR=$user/Documents \
        "$exe" --content "$content" --pad-script "$pad" --stats "$user/$log_name.stats" >"$log" 2>&1 &
    pid=$!
}

# grep's option for an expected line's kind.
match_kind() {
    if [ "${1:0:1}" = "~" ]; then echo -xE; else echo -xF; fi
}

# The lines expected anywhere (WHICH run, for the message).
check_anywhere() {
    local which=$1 line
    for line in "${anywhere_lines[@]}"; do
        grep -qxF -- "$line" "$log" || fail "$which did not print \"$line\""
    done
}

# Each expected line in order, each after the one before it.
check_order() {
    local from=1 line found
    for line in "${expected[@]}"; do
        found=$(tail -n +"$from" "$log" | grep -n "$(match_kind "$line")" -m 1 -- "${line:1}" | cut -d: -f1)
        [ -n "$found" ] || return 1
        from=$((from + found))
    done
    return 0
}

. "$(dirname "$0")/program_clean_end.sh"

. "$(dirname "$0")/program_wait.sh"

# Waits for the walk to end the program (WHICH run, for the message);
# returns its exit code.
wait_for_close() {
    local which=$1
    progress_wait "$log" "$limit" program_ended ||
        fail "the walk did not end $which: no new log line and no update for $limit s"
    wait "$pid"
}

# The walk, ended by the walk itself.
start user "$script" walk
wait_for_close "the program"
rc=$?
if ! check_order; then
    missing=()
    for line in "${expected[@]}"; do grep -q "$(match_kind "$line")" -- "${line:1}" "$log" || missing+=("${line:1}"); done
    fail "the milestones are not all there in order before the end (missing: ${missing[*]:-none, out of order})"
fi
check_anywhere "the walk"
check_clean_end "$rc" "the walk's end"
check_nothing_missing "the walk"
echo "---- frame figures of the walk ----"
cat "$home/user/walk.stats" || fail "no frame figures"
# The geometry the walk drew, from its figures: no draw refused over the
# whole walk; in room A (room 1600000) frames that drew the stage and both
# people in the G-buffer and at least one shadow caster, and the companion in
# the translucency pass while she fades in as she joins; in room B (room
# 1600001) frames that drew KAGOME in the ghost pass, the skylight (the stage's
# second range) in the forward pass and its depth (the second-pass set's
# second range) in the Z pre-pass, and the rain that leaks in there.
# "most LIST" of room ROOM's line -> the most models (for "rain": drops) a
# frame drew in it
room_most() {
    sed -nE "s/^stats: room $1: .*(; | per frame: )$2 mean [0-9.]+, fewest [0-9]+, most ([0-9]+).*/\2/p" \
        "$home/user/walk.stats" | head -n 1
}
room_a=1600000
room_b=1600001
check_drawn() {
    local room=$1 list=$2 least=$3 what=$4 most
    most=$(room_most "$room" "$list")
    [ -n "$most" ] || fail "no figures of room $room's $list"
    [ "$most" -ge "$least" ] || fail "no frame in room $room drew $what (at most $most models in $list)"
}
grep -qx 'stats: refused draws: 0' "$home/user/walk.stats" || fail "the device refused draws during the walk"
check_drawn $room_a "character g-buffer" 2 "both people in the G-buffer"
check_drawn $room_a "stage g-buffer" 1 "the stage in the G-buffer"
check_drawn $room_a "shadow casters" 1 "a shadow caster"
check_drawn $room_b "ghosts" 1 "KAGOME in the ghost pass"
check_drawn $room_b "forward" 1 "room B's skylight in the forward pass"
check_drawn $room_a "translucency" 1 "the companion fading in in the translucency pass"
check_drawn $room_b "z pre-pass" 1 "room B's skylight in the Z pre-pass"
check_drawn $room_b "rain" 1 "rain drops"
# A shadow-casting light's caster test refuses the stage's casters it cannot
# reach (beyond the lamp's range, outside the hand light's cone): in room A
# some frame counts one.
check_drawn $room_a "rejected shadow casters" 1 "a caster a light's caster test refused"
# The passes that must have drawn in some frame of the walk, at least
# LEAST draws in one frame, by their "stats: pass NAME: draws mean M, worst
# W" lines (W: the most in a frame): the stencil copy, the ghost pass
# with KAGOME's body and its veil (its second range), the translucency
# pass, the rain (its ripple, splash and drop steps), the stage's Z
# pre-pass, the effects and the screen-fixed effects.
check_pass() {
    local pass=$1 least=$2 worst
    worst=$(sed -nE "s/^stats: pass $pass: draws mean [0-9.]+, worst ([0-9]+);.*/\1/p" "$home/user/walk.stats")
    [ -n "$worst" ] || fail "no figures of the pass $pass"
    [ "$worst" -ge "$least" ] || fail "no frame of the walk drew $least times in the pass $pass (at most $worst)"
}
check_pass "Copy Stencil Buffer" 1
check_pass "Ghost" 2
check_pass "Translucency" 1
check_pass "Rain" 1
check_pass "Stage Z PrePass" 1
check_pass "Effect" 1
check_pass "Effect 2D" 1
# The device's draws in a pass in one room, by the room's "stats: room R:
# draws per frame: PASS mean M, fewest L, most W; ..." line (which lists
# only the passes that drew there): at least LEAST draws in one frame. In
# room A the flashlight's beam draws in the effect pass; in room B, under
# the rain, the wet Finder's screen-fixed effect shows while it is raised.
check_room_pass() {
    local room=$1 pass=$2 least=$3 what=$4 most
    most=$(sed -nE "s/^stats: room $room: draws per frame:(.*; | )$pass mean [0-9.]+, fewest [0-9]+, most ([0-9]+)(;.*)?$/\2/p" \
        "$home/user/walk.stats" | head -n 1)
    [ -n "$most" ] || fail "no frame in room $room drew in the pass $pass ($what)"
    [ "$most" -ge "$least" ] || fail "no frame in room $room drew $least times in the pass $pass ($what; at most $most)"
}
check_room_pass $room_a "Effect" 1 "the flashlight's beam"
check_room_pass $room_b "Effect 2D" 1 "the wet Finder"
# The rooms' light areas: room A's lamp (a point light) and room B's
# daylight (a parallel light) cast the stage's shadows, and room A's mirror
# on the wall the camera faces draws its reflection.
check_room_pass $room_a "Point Light" 1 "room A's lamp casting the stage's shadows"
check_room_pass $room_b "Parallel Light" 1 "room B's daylight casting the stage's shadows"
check_room_pass $room_a "Mirror" 1 "room A's mirror"
check_pass "Reflection" 1
# Room A's pool draws its water surface in the water pass.
check_room_pass $room_a "WaterModel" 1 "the pool's water surface"
# The pool's ends wear the engine's water materials (calm water, the second
# calm water, stream water): each draw of them in the water pass sets up its
# shader's water view ("stats: water shader views set up: calm C, calm 2 D,
# stream S").
for water in "calm" "calm 2" "stream"; do
    views=$(sed -nE "s/^stats: water shader views set up: (.*, )?$water ([0-9]+)(,.*)?$/\2/p" "$home/user/walk.stats")
    [ -n "$views" ] || fail "no figure of the $water water shader's views"
    [ "$views" -gt 0 ] || fail "no draw of the pool set up a $water water shader's view over the walk"
done
# The stage's and the people's materials bind their render-state
# accessories: the alpha-tested ones (the skylight, hair), room A's cobweb
# with its own cull mode and its stain blended over the floor; and the
# engine's accessories their name options ask for: the normal maps of the
# rooms and the people, the scroll of the rooms' texture 0 and of the tears'
# normal map, room B's lamp globe's environment map, the G-buffer draw ids
# of the opaque parts and the camera-facing cards (the lamp's halo, the
# plant's leaves, the candle's flame) and the light map of room B's terrain,
# by the "stats: state accessories applied: AlphaTest A, ResetCull R,
# FieldBlend F, NormalMap N, TexAnimationColor0 C, TexAnimationNormalMap M,
# EnvMap E, GBuffer G, Billboard B, LightMap L" line (each name matched
# whole: "NormalMap" is also the end of "TexAnimationNormalMap").
for accessory in AlphaTest ResetCull FieldBlend NormalMap TexAnimationColor0 TexAnimationNormalMap EnvMap GBuffer \
    Billboard LightMap; do
    applied=$(sed -nE "s/^stats: state accessories applied: (.*, )?$accessory ([0-9]+)(,.*)?$/\2/p" \
        "$home/user/walk.stats")
    [ -n "$applied" ] || fail "no figure of the $accessory accessory"
    [ "$applied" -gt 0 ] || fail "no draw applied the $accessory accessory over the walk"
done
# The model packages' files hold a skinning entry for rigid parts, one for
# skinned parts and one for skinned parts with cloth: the people's draws move
# their shaders off the rigid entry they start with ("stats: shader option
# entries selected: ..., skinning S, ...").
skinning=$(sed -nE 's/^stats: shader option entries selected: .*, skinning ([0-9]+),.*$/\1/p' "$home/user/walk.stats")
[ -n "$skinning" ] || fail "no figure of the shaders' skinning entries selected"
[ "$skinning" -gt 0 ] || fail "no skinned draw selected its shader's skinning entry over the walk"
# Their input-format tables begin with an entry for parts coloured by their
# vertices; the template's parts, coloured by their material alone, move
# their shaders to the second ("..., input format F, ...").
formats=$(sed -nE 's/^stats: shader option entries selected: .*, input format ([0-9]+),.*$/\1/p' "$home/user/walk.stats")
[ -n "$formats" ] || fail "no figure of the shaders' input-format entries selected"
[ "$formats" -gt 0 ] || fail "no draw selected its shader's input-format entry over the walk"
# Room B's potted plant wears a tree material: each draw of the room hands
# its wind to the tree shader ("stats: tree shader wind steps: N").
tree_steps=$(sed -nE 's/^stats: tree shader wind steps: ([0-9]+)$/\1/p' "$home/user/walk.stats")
[ -n "$tree_steps" ] || fail "no figure of the tree shaders' wind steps"
[ "$tree_steps" -gt 0 ] || fail "no tree shader took a model's wind over the walk"
# Room A's cobweb and stain and the people's skin and hair carry values of
# their materials (the alpha threshold, cull mode, blend and depth bias their
# accessories read, the rim light's scalars): each draw of them hands the
# values to its shader ("stats: model material values set: N").
material_values=$(sed -nE 's/^stats: model material values set: ([0-9]+)$/\1/p' "$home/user/walk.stats")
[ -n "$material_values" ] || fail "no figure of the models' material values set"
[ "$material_values" -gt 0 ] || fail "no draw handed its material's values to its shader over the walk"
# The people's walks and runs ask for their step sounds in their animation
# scripts: over the walk those requests start sounds, by the "stats:
# animation script sounds: R requested, S started" line.
script_sounds=$(sed -nE 's/^stats: animation script sounds: [0-9]+ requested, ([0-9]+) started$/\1/p' \
    "$home/user/walk.stats")
[ -n "$script_sounds" ] || fail "no figure of the animation scripts' sounds"
[ "$script_sounds" -gt 0 ] || fail "no animation script started a sound over the walk"
# The door's dust, raised as her slide opens the door, carries clumps of
# emitter-particles that shed motes into their child emitter: the frames that
# queue it count those motes ("stats: effect particles shed by
# emitter-particles per frame: mean M, worst W").
shed=$(sed -nE 's/^stats: effect particles shed by emitter-particles per frame: mean [0-9.]+, worst ([0-9]+)$/\1/p' \
    "$home/user/walk.stats")
[ -n "$shed" ] || fail "no figure of the particles emitter-particles shed"
[ "$shed" -gt 0 ] || fail "no emitter-particle shed a particle over the walk"
# The slide's kind hooks those motes with its colour rule: their mover hands
# each to the hook as it moves it, and the hook answers ("stats: effect
# particles answered by particle hooks per frame: mean M, worst W").
hooked=$(sed -nE 's/^stats: effect particles answered by particle hooks per frame: mean [0-9.]+, worst ([0-9]+)$/\1/p' \
    "$home/user/walk.stats")
[ -n "$hooked" ] || fail "no figure of the particles the particle hooks answered"
[ "$hooked" -gt 0 ] || fail "no particle hook answered a particle over the walk"
# The stage's haze, placed to thin with the camera's distance, starts with
# the stage, and the second mission's hint shows its recall mark while the
# Finder is raised at it ("stats: effect kinds started: KIND N, ...").
kinds=$(grep '^stats: effect kinds started:' "$home/user/walk.stats") || fail "no effect kinds figure in the stats"
for kind in DefaultDistReduction Yobimodoshi; do
    grep -qE "[ ,]$kind [0-9]+(,|$)" <<<"$kinds" || fail "no $kind effect started over the walk"
done
# The drawn kinds of particles the template's effects carry, by the "stats:
# effect particles by kind per frame: ribbon mean M, worst W; ..." line: the
# flash light's lamp glints lay a ribbon, the stage's dust drops plaster
# chips, mesh particles of its package's effect model, the flash light's
# beam leaves boxes of light, box particles, KAGOME's glow sheds wisps,
# band trails, and the flash light's lens ring streaks of light, two-edge
# trails.
check_kind() {
    local kind=$1 what=$2 worst
    worst=$(sed -nE "s/^stats: effect particles by kind per frame:.* $kind mean [0-9.]+, worst ([0-9]+).*/\1/p" \
        "$home/user/walk.stats")
    [ -n "$worst" ] || fail "no figure of the $kind particles"
    [ "$worst" -gt 0 ] || fail "no frame queued $what"
}
check_kind ribbon "the lamp glints' ribbon"
check_kind mesh "the stage dust's chips"
check_kind box "the beam's boxes of light"
check_kind band "the ghost glow's wisps"
check_kind edge "the lens ring's streaks"
# How the effects' particles move, by the "stats: effect particles by motion
# per frame: turned mean M, worst W; in field trees mean M, worst W;
# following mean M, worst W" line: the stage dust's plaster chips tumble (a
# rigid spin, a motion module of their mover), as the lamp's glints and the
# door dust's clumps turn along their paths, its motes drift in the room's
# air (a tree of fields: the draught, an eddy and a turbulence), and
# KAGOME's glow's motes follow their generator's frame (a follow-space
# mover).
check_motion() {
    local figure=$1 what=$2 worst
    worst=$(sed -nE "s/^stats: effect particles by motion per frame:.*$figure mean [0-9.]+, worst ([0-9]+).*/\1/p" \
        "$home/user/walk.stats")
    [ -n "$worst" ] || fail "no figure of the particles $figure"
    [ "$worst" -gt 0 ] || fail "no frame queued $what"
}
check_motion turned "the chips, glints or clumps a motion module turns"
check_motion "in field trees" "the stage dust's motes in the room's air"
check_motion following "KAGOME's glow's motes placed through the frame they follow"
# On her walk east through room B her capsule meets its pillars, a
# triangle mesh, a convex polyhedron, a cylinder, a capsule and a lamp's
# sphere, by the "stats: character contacts: OWN-OTHER N, ..." line (the
# pair kinds the characters' bodies touched).
check_contacts() {
    local pair=$1 what=$2 count
    count=$(sed -nE "s/^stats: character contacts:.*[ ,]$pair ([0-9]+)(,.*)?$/\1/p" "$home/user/walk.stats")
    [ -n "$count" ] || fail "no character's capsule touched $what (no $pair contact)"
}
check_contacts capsule-mesh "room B's mesh pillar"
check_contacts capsule-polyhedron "room B's polyhedron pillar"
check_contacts capsule-cylinder "room B's cylinder pillar"
check_contacts capsule-capsule "room B's capsule pillar"
check_contacts capsule-sphere "room B's lamp globe"
# Room B's round pillars stand on its earth patch, a height map, its stone
# ball lies on the patch's edge and on the floor's mesh, and the rubble in
# its corner (two fallen columns, two blocks) lies on the floor and on the
# terrain's height map, each piece against another, by the "stats: stage
# body contacts: LOW-HIGH N, ..." line (the pair kinds the stage's own
# bodies touched).
check_stage_contacts() {
    local pair=$1 what=$2 count
    count=$(sed -nE "s/^stats: stage body contacts:.*[ ,]$pair ([0-9]+)(,.*)?$/\1/p" "$home/user/walk.stats")
    [ -n "$count" ] || fail "no contact test met $what (no $pair contact)"
}
check_stage_contacts "cylinder-height map" "the cylinder pillar on the earth patch"
check_stage_contacts "capsule-height map" "the capsule pillar on the earth patch"
check_stage_contacts "sphere-height map" "the stone ball on the earth patch"
check_stage_contacts sphere-mesh "the stone ball on room B's floor"
check_stage_contacts cylinder-mesh "the rubble's columns on room B's floor"
check_stage_contacts cylinder-cylinder "the rubble's one column against the other"
check_stage_contacts cylinder-polyhedron "a rubble column against a block"
check_stage_contacts polyhedron-polyhedron "the rubble's blocks against each other"
check_stage_contacts "polyhedron-height map" "the rubble's blocks on the terrain"
# The companion's cloth steps her hair strands, the spring sheet behind her
# hips, her braid, her pouch's flap, her cape and her ribbon, by the "stats:
# cloth stepped per frame: hair strands mean M, worst W; spring sheet nodes
# mean M, worst W; rod chain nodes ...; joint sheet nodes ...; grid cloth
# nodes ...; mesh cloth nodes mean M, worst W" line.
check_cloth() {
    local figure=$1 what=$2 worst
    worst=$(sed -nE "s/^stats: cloth stepped per frame:.*$figure mean [0-9.]+, worst ([0-9]+)(;.*)?$/\1/p" \
        "$home/user/walk.stats")
    [ -n "$worst" ] || fail "no figure of the $what stepped"
    [ "$worst" -gt 0 ] || fail "no frame stepped the $what"
}
check_cloth "hair strands" "companion's hair strands"
check_cloth "spring sheet nodes" "spring sheet behind the companion's hips"
check_cloth "rod chain nodes" "companion's braid"
check_cloth "joint sheet nodes" "companion's pouch flap"
check_cloth "grid cloth nodes" "companion's cape"
check_cloth "mesh cloth nodes" "companion's ribbon"
# The player's tears draw with the tear material in the forward pass, which
# blends its first pass and adds its second, by the "stats: tear shader
# passes: alpha blended B, additive A" line.
for blend in "alpha blended" additive; do
    passes=$(sed -nE "s/^stats: tear shader passes: .*$blend ([0-9]+).*/\1/p" "$home/user/walk.stats")
    [ -n "$passes" ] || fail "no figure of the tear shader's $blend passes"
    [ "$passes" -gt 0 ] || fail "the player's tears drew no $blend pass over the walk"
done
# The template's effects draw spawn values through expression programs: the
# stage dust's and the glows' lives by an eased spread, the cutscene wisp's
# drags by a program of most of the operation set, by the "stats: effect
# expression operations run: N of 123 (scalar S, vector V, matrix M, angle A,
# store T, object O)" line.
operations=$(sed -nE 's/^stats: effect expression operations run: ([0-9]+) of 123 .*$/\1/p' "$home/user/walk.stats")
[ -n "$operations" ] || fail "no figure of the expression operations run"
[ "$operations" -ge 85 ] || fail "the effects' programs ran $operations expression operations, not the 85 they hold"
matrix=$(sed -nE 's/^stats: effect expression operations run: .* matrix ([0-9]+), angle ([0-9]+),.*$/\1 \2/p' \
    "$home/user/walk.stats")
[ "${matrix%% *}" -ge 14 ] || fail "the wisp's drags ran ${matrix%% *} matrix operations, not 14"
[ "${matrix##* }" -eq 4 ] || fail "the wisp's drags ran ${matrix##* } angle operations, not all 4"
# The missions' event scripts run most of the script machine's rows: the
# second mission's machine events its flow, trigger, event, idle and world
# rows, its survey every condition, by the "stats: event script
# operations run: N of 370, conditions tested: M of 121" line.
script_figures=$(sed -nE 's/^stats: event script operations run: ([0-9]+) of 370, conditions tested: ([0-9]+) of 121$/\1 \2/p' \
    "$home/user/walk.stats")
[ -n "$script_figures" ] || fail "no figure of the event script operations run"
[ "${script_figures%% *}" -ge 160 ] || fail "the event scripts ran ${script_figures%% *} operations, not the 160 they hold"
[ "${script_figures##* }" -eq 121 ] || fail "the event scripts tested ${script_figures##* } conditions, not all 121"

# The in-game post-effect package's pass runs the game's depth of field
# after its default entry: the merge draws the lens's blur weight into the
# scene copy's alpha, the multiple-target blur spreads the copy into the
# front and back quarter targets and the depth-of-field pass draws them over
# the frame; then the game's star streaks the work target in two lines of
# three passes and the engine's hexagonal blur spreads the work and star
# targets along three directions into two targets at once; the engine's
# basic functors follow (the first-frame draw refuses every later frame)
# and the engine's glare closes the pass, its pyramid of five levels
# filtered by three entries of no functor of their own, by the "stats: post-effect functors run per kind: NAME R (F
# failed), ..." line. The merge refuses the Finder's lens, which has no focal
# distance, so only its other runs must succeed; in some frame every entry
# draws in the pass, ten draws ("stats: pass Post Effect: draws ...").
check_functor() {
    local functor=$1 refusals=$2 figures runs failed
    figures=$(sed -nE "s/^stats: post-effect functors run per kind:.* $functor ([0-9]+) \(([0-9]+) failed\).*/\1 \2/p" \
        "$home/user/walk.stats")
    [ -n "$figures" ] || fail "no post-effect functor $functor ran over the walk"
    runs=${figures%% *}
    failed=${figures##* }
    [ "$runs" -gt 0 ] || fail "no post-effect functor $functor ran over the walk"
    if [ "$refusals" = none ]; then
        [ "$failed" -eq 0 ] || fail "the post-effect functor $functor failed $failed of its $runs runs"
    else
        [ "$failed" -lt "$runs" ] || fail "every run of the post-effect functor $functor failed ($failed)"
    fi
}
check_functor PostEffectFunctorDefault none
check_functor Tarq5PostEffectFunctorDOFMerge some
check_functor Tarq5PostEffectFunctorDofMRT none
check_functor PostEffectFunctorDOFPass none
check_functor PostEffectFunctorAnamorphicStar none
check_functor PostEffectFunctorRenderHexDOF none
check_functor PostEffectFunctorOnce some
check_functor PostEffectFunctorSwitchTex none
check_functor PostEffectFunctorMRT none
check_functor BrightnessAndContrast none
check_functor ImabeBasedColorCorrect none
check_functor PostEffectFunctorRenderLensFlare none
check_functor PostEffectFunctorMGF none
check_pass "Post Effect" 10

# The same walk without the close, on the home the first one saved in,
# ended by SIGTERM after its last milestone.
expected=("${again_lines[@]}")
start user "$home/no_close.pad" again
in_order_or_ended() { check_order || program_ended; }
progress_wait "$log" "$limit" in_order_or_ended
check_order || {
    program_ended && fail "the program ended before SIGTERM"
    fail "the milestones are not all there, and no new log line nor update came for $limit s"
}
kill -TERM "$pid"
wait "$pid"
rc=$?
check_clean_end "$rc" "SIGTERM"
check_nothing_missing "the second run"
pid=""

# The same walk as the first, in a fresh home: the same arena peaks.
expected=("${walk_lines[@]}")
# (a home's path as long as the first's: the file names the game keeps
# under it take the same room)
start anew "$script" walk
wait_for_close "the third run"
rc=$?
check_order || fail "the third run's milestones are not all there in order"
check_anywhere "the third run"
check_clean_end "$rc" "the third run's end"
check_nothing_missing "the third run"
pid=""
# "stats: arena NAME: peak P of T bytes" -> "NAME P"
peaks() { sed -nE 's/^stats: arena ([^:]+): peak ([0-9]+) of .*/\1 \2/p' "$1"; }
first_peaks=$(peaks "$home/user/walk.stats")
[ -n "$first_peaks" ] || fail "no arena peaks in the first run's figures"
kPeakSlack=8192
grew=()
while read -r name peak; do
    again=$(peaks "$home/anew/walk.stats" | awk -v n="$name" '$1 == n { print $2 }')
    if [ -z "$again" ]; then
        grew+=("$name (not in the third run's figures)")
    elif [ "$again" -gt $((peak + kPeakSlack)) ]; then
        grew+=("$name grew from $peak to $again bytes")
    elif [ "$again" -ne "$peak" ]; then
        echo "the third run's peak of arena $name went from $peak to $again bytes"
    fi
done <<<"$first_peaks"
[ ${#grew[@]} -eq 0 ] || fail "arena peaks grew by more than $kPeakSlack bytes from the first run of the walk to the third: ${grew[*]}"
echo "the program played the template mission's milestones and ended cleanly three times, no arena peak grew by more than $kPeakSlack bytes"
