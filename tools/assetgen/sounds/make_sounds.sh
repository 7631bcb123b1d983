#!/usr/bin/env bash
# Makes every sound of the demo content pack as a short MP3 under Resources/Sound/:
# chimes, pops, splashes and music loops synthesised with sox, spoken lines with espeak-ng,
# all encoded with lame (mono, 22.05 kHz, 32 kbit/s).
#
#   tools/assetgen/sounds/make_sounds.sh [ASSET_ROOT]     (default: Resources/ of this checkout)
#
# Runs give the same bytes: sox runs in repeatable mode (-R: fixed seed for noise and plucks)
# without dither (-D), espeak-ng has no randomness, and lame writes no ID3 tag and no
# ReplayGain analysis. Missing tools are installed with apt-get when run as root.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
out="${1:-$root/Resources}"
rate=22050

# --- tools -------------------------------------------------------------------------------------
need=()
command -v sox >/dev/null || need+=(sox)
command -v lame >/dev/null || need+=(lame)
command -v espeak-ng >/dev/null || need+=(espeak-ng)
if [ "${#need[@]}" -gt 0 ] || ! dpkg -s libsox-fmt-mp3 >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "make_sounds: installing sox, libsox-fmt-mp3, lame, espeak-ng"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sox libsox-fmt-mp3 lame espeak-ng >/dev/null
    elif [ "${#need[@]}" -gt 0 ]; then
        echo "make_sounds: missing ${need[*]}; install them (apt-get install sox libsox-fmt-mp3 lame espeak-ng)" >&2
        exit 1
    fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

SOX=(sox -R -D -V1)
count=0

# encode WAV RELATIVE_PATH: normalises the level, then writes the MP3.
encode() {
    local wav="$1" rel="$2" dst="$out/$2"
    mkdir -p "$(dirname "$dst")"
    "${SOX[@]}" "$wav" -r "$rate" -c 1 -b 16 "$work/enc.wav" norm -3
    lame --quiet --noreplaygain -t -m m -b 32 -q 2 --resample 22.05 "$work/enc.wav" "$dst"
    count=$((count + 1))
}

# tones RELATIVE_PATH "EFFECTS" ["EFFECTS"...]: a sound made of segments played one after the
# other; each segment is a list of sox effects ("synth ..."), or "rest SECONDS" for silence.
tones() {
    local rel="$1"; shift
    local parts=() i=0 seg
    for seg in "$@"; do
        i=$((i + 1))
        if [ "${seg%% *}" = rest ]; then
            "${SOX[@]}" -n -r "$rate" -c 1 -b 16 "$work/s$i.wav" trim 0 "${seg#rest }"
        else
            # shellcheck disable=SC2086
            "${SOX[@]}" -n -r "$rate" -c 1 -b 16 "$work/s$i.wav" $seg
        fi
        parts+=("$work/s$i.wav")
    done
    if [ "${#parts[@]}" -eq 1 ]; then cp "${parts[0]}" "$work/tones.wav"; else "${SOX[@]}" "${parts[@]}" "$work/tones.wav"; fi
    rm -f "${parts[@]}"
    encode "$work/tones.wav" "$rel"
}

# say RELATIVE_PATH PITCH TEXT: a spoken line in a warm, friendly voice.
say() {
    local rel="$1" pitch="$2" text="$3"
    espeak-ng -v en-us+f3 -p "$pitch" -s 145 -a 150 -w "$work/say.wav" "$text"
    "${SOX[@]}" "$work/say.wav" "$work/say2.wav" pad 0.05 0.15
    encode "$work/say2.wav" "$rel"
}

# Semitones from A4 for a note name such as C5, F#4, Bb3.
semis() {
    local n="$1" name oct base
    name="${n%%[0-9]*}"; oct="${n#"$name"}"
    case "$name" in
        C) base=-9 ;; C#|Db) base=-8 ;; D) base=-7 ;; D#|Eb) base=-6 ;; E) base=-5 ;; F) base=-4 ;;
        F#|Gb) base=-3 ;; G) base=-2 ;; G#|Ab) base=-1 ;; A) base=0 ;; A#|Bb) base=1 ;; B) base=2 ;;
        *) echo "make_sounds: bad note $n" >&2; exit 1 ;;
    esac
    echo $((base + 12 * (oct - 4)))
}

# line OUT_WAV BEAT INSTRUMENT NOTE:BEATS...: a melody line; R is a rest.
line() {
    local dst="$1" beat="$2" inst="$3"; shift 3
    local parts=() i=0 n len note
    for n in "$@"; do
        note="${n%%:*}"; len="${n#*:}"
        len=$(awk -v b="$beat" -v l="$len" 'BEGIN { printf "%.4f", b * l }')
        i=$((i + 1))
        if [ "$note" = R ]; then
            "${SOX[@]}" -n -r "$rate" -c 1 -b 16 "$work/n$i.wav" trim 0 "$len"
        else
            "${SOX[@]}" -n -r "$rate" -c 1 -b 16 "$work/n$i.wav" \
                synth "$len" "$inst" "%$(semis "$note")" fade q 0.01 "$len" "$(awk -v l="$len" 'BEGIN { printf "%.4f", l * 0.6 }')"
        fi
        parts+=("$work/n$i.wav")
    done
    "${SOX[@]}" "${parts[@]}" "$dst"
    rm -f "${parts[@]}"
}

# song RELATIVE_PATH BEAT "MELODY NOTES" "BASS NOTES" [MELODY_INSTRUMENT]: melody over a soft bass,
# the same length each, so the file loops cleanly.
song() {
    local rel="$1" beat="$2" melody="$3" bass="$4" inst="${5:-pluck}"
    # shellcheck disable=SC2086
    line "$work/melody.wav" "$beat" "$inst" $melody
    # shellcheck disable=SC2086
    line "$work/bass.wav" "$beat" sine $bass
    "${SOX[@]}" -m -v 1.0 "$work/melody.wav" -v 0.45 "$work/bass.wav" "$work/song.wav"
    encode "$work/song.wav" "$rel"
}

# --- music -------------------------------------------------------------------------------------
# Home and map: a bouncy tune in C.
song Sound/new/bgm_op.mp3 0.25 \
    "C5:1 E5:1 G5:1 E5:1 F5:1 A5:1 G5:2 E5:1 G5:1 C6:1 G5:1 F5:1 D5:1 C5:2" \
    "C3:4 F3:4 C3:4 G3:2 C3:2"
# Mother's check-up: calm and friendly.
song Sound/new/bgm_01.mp3 0.3 \
    "E5:1 D5:1 C5:1 D5:1 E5:1 E5:1 E5:2 D5:1 D5:1 D5:2 E5:1 G5:1 G5:2" \
    "C3:4 C3:4 G2:4 C3:4"
# Leisure room and knitting: lazy and warm.
song Sound/new/bgm_02.mp3 0.35 \
    "G4:2 A4:1 B4:1 D5:2 B4:2 A4:1 G4:1 E4:2 D4:4" \
    "G2:4 C3:4 D3:4 G2:4" triangle
# Baby's bath: bubbly.
song Sound/new/bgm_03.mp3 0.22 \
    "C5:1 C6:1 G5:1 E5:1 C5:1 C6:1 G5:2 D5:1 D6:1 A5:1 F5:1 B4:1 G5:1 C5:2" \
    "C3:4 C3:4 F3:4 G3:2 C3:2"
# Baby care: gentle.
song Sound/new/bgm_04.mp3 0.32 \
    "A4:1 C5:1 E5:2 D5:1 C5:1 B4:2 C5:1 E5:1 A5:2 G5:2 E5:2" \
    "A2:4 E3:4 A2:4 E3:4"
# Dress-up and the show: a little catwalk strut.
song Sound/new/bgm_05.mp3 0.24 \
    "D5:1 R:1 F5:1 A5:1 G5:1 F5:1 D5:2 C5:1 R:1 E5:1 G5:1 F5:1 E5:1 D5:2" \
    "D3:2 A2:2 D3:2 A2:2 C3:2 G2:2 D3:4"
# Fireworks: a happy loop.
song Sound/happy01.mp3 0.2 \
    "C5:1 E5:1 G5:1 C6:1 G5:1 E5:1 F5:1 A5:1 C6:2 B5:1 G5:1 C6:4" \
    "C3:4 F3:4 G3:2 C3:6"
# The leisure room's music box: three lullabies, tinkling.
song Sound/TheMp3Music_1.mp3 0.3 \
    "C5:1 C5:1 G5:1 G5:1 A5:1 A5:1 G5:2 F5:1 F5:1 E5:1 E5:1 D5:1 D5:1 C5:2" \
    "C3:4 F3:2 C3:2 G2:2 C3:2 G2:2 C3:2" sine
song Sound/TheMp3Music_2.mp3 0.3 \
    "E5:1 D5:1 C5:1 D5:1 E5:1 E5:1 E5:2 D5:1 D5:1 D5:2 E5:1 G5:1 G5:2" \
    "C3:4 C3:4 G2:4 C3:4" sine
song Sound/TheMp3Music_3.mp3 0.34 \
    "E5:1 E5:1 G5:3 E5:1 E5:1 G5:3 E5:1 G5:1 C6:2 B5:2 A5:2 A5:2 G5:2" \
    "C3:3 C3:3 C3:3 G2:3 F2:3 C3:3" sine

# --- interface -----------------------------------------------------------------------------------
tones Sound/button_common.mp3 "synth 0.09 sine 1400-900 fade q 0.005 0.09 0.06"
tones Sound/button_roll.mp3 "synth 0.32 sine 300-1100 synth 0.32 sine amod 18 60 fade q 0.02 0.32 0.12"
tones Sound/button_quit.mp3 "synth 0.14 sine 880 fade q 0.01 0.14 0.03" "synth 0.22 sine 587 fade q 0.01 0.22 0.12"
tones Sound/through.mp3 "synth 0.4 pinknoise band 1800 1200 fade h 0.15 0.4 0.2"
tones Sound/play_out.mp3 "synth 0.1 pluck %3" "synth 0.1 pluck %7" "synth 0.1 pluck %10" "synth 0.35 pluck %15 fade q 0.005 0.35 0.25"
tones Sound/play_off.mp3 "synth 0.5 sine %15 synth 0.5 sine mix %22 fade q 0.005 0.5 0.4"
tones Sound/jump.mp3 "synth 0.28 sine 220-660 fade q 0.01 0.28 0.04" "synth 0.12 sine 660-330 fade q 0 0.12 0.1"
tones Sound/banner_jump.mp3 "synth 0.2 sine 300-800 fade q 0.01 0.2 0.04" "synth 0.1 sine 800-500 fade q 0 0.1 0.08"
tones Sound/numb.mp3 "synth 0.12 pluck %12 fade q 0.002 0.12 0.08"
tones Sound/warn.mp3 "synth 0.18 sine %10 fade q 0.01 0.18 0.03" "synth 0.3 sine %15 fade q 0.01 0.3 0.2"
tones Sound/pick_tools.mp3 "synth 0.1 sine 500-1300 fade q 0.005 0.1 0.05"
tones Sound/pick_down_tools.mp3 "synth 0.12 sine 1100-400 fade q 0.005 0.12 0.06"
tones Sound/cele.mp3 "synth 0.12 pluck %3" "synth 0.12 pluck %7" "synth 0.12 pluck %10" \
    "synth 0.7 pluck %15 synth 0.7 pluck mix %19 fade q 0.005 0.7 0.45"
tones Sound/bigstars.mp3 "synth 0.7 sine 2093 synth 0.7 sine mix 2637 synth 0.7 sine amod 12 70 fade q 0.005 0.7 0.55"
tones Sound/particle/bigstars.mp3 "synth 0.7 sine 2349 synth 0.7 sine mix 3136 synth 0.7 sine amod 14 70 fade q 0.005 0.7 0.55"
tones Sound/knit_yeah.mp3 "synth 0.1 pluck %15" "synth 0.1 pluck %19" "synth 0.5 pluck %22 synth 0.5 sine mix %27 fade q 0.005 0.5 0.35"
tones Sound/knit_01.mp3 "synth 0.05 pluck %24 fade q 0.002 0.05 0.03" "rest 0.1" "synth 0.05 pluck %22 fade q 0.002 0.05 0.03"
tones Sound/knit_down.mp3 "synth 0.18 sine 180-90 fade q 0.005 0.18 0.12"
tones Sound/dress_on.mp3 "synth 0.3 pinknoise band 3000 2000 fade h 0.05 0.3 0.2" \
    "synth 0.4 sine 1760 synth 0.4 sine mix 2637 fade q 0.005 0.4 0.3"

# --- treatment ---------------------------------------------------------------------------------
# Thermometer: three rising beeps while it measures, the third a double "done" beep.
tones Sound/tem01.mp3 "synth 0.15 square 1760 vol 0.4 fade q 0.005 0.15 0.02"
tones Sound/tem02.mp3 "synth 0.15 square 1976 vol 0.4 fade q 0.005 0.15 0.02"
tones Sound/tem03.mp3 "synth 0.12 square 2093 vol 0.4 fade q 0.005 0.12 0.02" "rest 0.06" \
    "synth 0.2 square 2093 vol 0.4 fade q 0.005 0.2 0.03"
tones Sound/thermometer_beep.mp3 "synth 0.1 square 2349 vol 0.35 fade q 0.005 0.1 0.02"
# Heartbeat: three lub-dubs.
lub="synth 0.12 sine 70-45 fade q 0.005 0.12 0.06"
dub="synth 0.12 sine 60-40 fade q 0.005 0.12 0.08"
tones Sound/heart_beat.mp3 "$lub" "rest 0.08" "$dub" "rest 0.45" "$lub" "rest 0.08" "$dub" "rest 0.45" "$lub" "rest 0.08" "$dub"
# Blood-pressure bulb: a squeeze of air.
tones Sound/tono.mp3 "synth 0.35 brownnoise synth 0.35 sine amod 9 100 highpass 300 fade q 0.03 0.35 0.15"
tones Sound/weight_max.mp3 "synth 0.6 sine 500-200 synth 0.6 sine fmod 8 40 fade q 0.01 0.6 0.2"
tones Sound/Take_pills.mp3 "synth 0.18 sine 420-160 fade q 0.01 0.18 0.06" "rest 0.1" "synth 0.16 sine 320-140 fade q 0.01 0.16 0.06"
# Ultrasound: a sonar ping, and the scanner's hum that loops while it is held.
ping="synth 0.5 sine 1320 synth 0.5 sine amod 6 100 fade q 0.005 0.5 0.45"
tones Sound/bbb.mp3 "$ping" "$ping"
tones Sound/add_/bbb.mp3 "synth 1.2 sine 180 synth 1.2 sine mix 362 synth 1.2 sine amod 5 40 vol 0.6"
tones Sound/swallow_1.mp3 "synth 0.22 sine 380-140 fade q 0.01 0.22 0.08"
tones Sound/swallow_2.mp3 "synth 0.22 sine 330-120 fade q 0.01 0.22 0.08"
tones Sound/sucking.mp3 "synth 0.16 pinknoise band 900 600 fade q 0.03 0.16 0.08" "rest 0.12" \
    "synth 0.16 pinknoise band 800 600 fade q 0.03 0.16 0.08"
tones Sound/baby_cry.mp3 "synth 0.7 sawtooth 520-430 synth 0.7 sine fmod 7 25 lowpass 2200 fade q 0.08 0.7 0.2" "rest 0.15" \
    "synth 0.8 sawtooth 560-420 synth 0.8 sine fmod 7 25 lowpass 2200 fade q 0.08 0.8 0.25"
say Sound/baby_laugh.mp3 99 "Hee hee hee!"
pop1="synth 0.06 sine 500-1400 fade q 0.003 0.06 0.03"
pop2="synth 0.06 sine 650-1700 fade q 0.003 0.06 0.03"
tones Sound/bubble_pop.mp3 "$pop1" "rest 0.05" "$pop2"
tones Sound/shower.mp3 "synth 0.5 pinknoise highpass 1500 vol 0.5 fade h 0.05 0.5 0.1"
tones Sound/towel.mp3 "synth 0.4 brownnoise band 700 500 synth 0.4 sine amod 6 80 fade h 0.05 0.4 0.1"
tones Sound/penwu.mp3 "synth 0.45 whitenoise highpass 2500 fade p 0.02 0.45 0.3"
shake="synth 0.06 whitenoise highpass 3000 fade q 0.002 0.06 0.03"
tones Sound/rattle.mp3 "$shake" "rest 0.08" "$shake" "rest 0.08" "$shake" "rest 0.08" "$shake"
crunch="synth 0.07 brownnoise highpass 400 fade q 0.002 0.07 0.03"
tones Sound/food_chewing.mp3 "$crunch" "rest 0.1" "$crunch" "rest 0.1" "$crunch"
tones Sound/food_wrong.mp3 "synth 0.18 square 196 vol 0.3 fade q 0.01 0.18 0.02" "synth 0.3 square 147 vol 0.3 fade q 0.01 0.3 0.1"

# --- voice-over --------------------------------------------------------------------------------
say Sound/goodjob.mp3 65 "Good job!"
say Sound/goobjob.mp3 65 "Good job!"
# First pick-up of each tool.
say Sound/voiceover/vo_01.mp3 60 "Let's check mommy's blood pressure!"
say Sound/voiceover/vo_02.mp3 60 "Let's listen to the heartbeat!"
say Sound/voiceover/vo_03.mp3 60 "Let's take mommy's temperature."
say Sound/voiceover/vo_04.mp3 60 "Time for mommy's vitamin!"
say Sound/voiceover/vo_05.mp3 60 "Let's see how much mommy weighs."
say Sound/voiceover/vo_06.mp3 60 "Look! There is the baby!"
say Sound/voiceover/vo_07.mp3 60 "Let's play some music for the baby!"
say Sound/voiceover/vo_08.mp3 60 "Is the bath water warm enough?"
say Sound/voiceover/vo_09.mp3 60 "Let's wash the baby with soap!"
say Sound/voiceover/vo_10.mp3 60 "Rinse off the bubbles!"
say Sound/voiceover/vo_11.mp3 60 "Dry the baby with the towel."
say Sound/voiceover/vo_12.mp3 60 "Time for a fresh diaper!"
say Sound/voiceover/vo_13.mp3 60 "A little powder keeps the baby dry."
say Sound/voiceover/vo_14.mp3 60 "The baby is hungry. Give him the bottle!"
say Sound/voiceover/vo_15.mp3 60 "Here is the pacifier."
say Sound/voiceover/vo_16.mp3 60 "Let's play with a toy!"
# Leisure room, knitting and dress-up.
say Sound/voiceover/po_01.mp3 60 "Let's knit something warm for the baby!"
say Sound/voiceover/po_02.mp3 60 "Mommy is hungry. What would she like to eat?"
say Sound/voiceover/po_03.mp3 65 "Congratulations! It's a baby boy!"
say Sound/voiceover/po_04.mp3 65 "Yummy!"
say Sound/voiceover/po_05.mp3 60 "Mommy feels much better!"
say Sound/voiceover/po_06.mp3 60 "Let's dress up mommy and the baby!"
say Sound/voiceover/Congratulations_girl.mp3 65 "Congratulations! It's a baby girl!"
say Sound/voiceover/dress_vo_16.mp3 65 "Beautiful!"
say Sound/voiceover/dress_vo_17.mp3 65 "You look lovely!"
say Sound/voiceover/dress_vo_18.mp3 65 "What a pretty outfit!"
# After the stethoscope's heart display.
say Sound/VoiceOver/mommy1_normal.mp3 60 "Mommy's heartbeat is normal."
say Sound/VoiceOver/baby1_normal.mp3 60 "The baby's heartbeat is normal."
# Praise after each care item, one picked at random.
praise=(
    "Well done!" "Good job!" "Great!" "The baby loves it!" "Wonderful!" "You are so kind!"
    "Super!" "The baby is happy!" "Nice work!" "Hooray!" "You did it!" "Perfect!"
    "That feels good!" "Thank you!" "Very good!" "Awesome!" "You are a great helper!" "Yay!"
)
for i in $(seq 1 18); do
    say "Sound/Voice Over/zy$i.mp3" 65 "${praise[$((i - 1))]}"
done

# The grown-ups' gate before an address leaves the game: its question, for each pair it asks.
for a in $(seq 3 9); do
    for b in $(seq "$a" 9); do
        say "Sound/voiceover/gate_${a}_${b}.mp3" 50 "For grown-ups: what is $a times $b?"
    done
done

echo "make_sounds: wrote $count sounds under $out/Sound"
