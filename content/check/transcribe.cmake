# Transcribes a word list with espeak-ng's British voice, one line a word,
# for the sound-alike rule of the content check. Saying 100,000 words takes
# a minute, so it is done once, at build time.
# Usage: cmake -DESPEAK=program -DINPUT=wordlist -DOUTPUT=file -P transcribe.cmake
file(READ "${INPUT}" words)
# One word a sentence keeps espeak-ng from running words together.
string(REPLACE "\n" ".\n" sentences "${words}")
file(WRITE "${OUTPUT}.in" "${sentences}")
execute_process(COMMAND "${ESPEAK}" -v en-gb -q -x -f "${OUTPUT}.in"
                OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE status)
file(REMOVE "${OUTPUT}.in")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ESPEAK} failed on ${INPUT}: ${status}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
