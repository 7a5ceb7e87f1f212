# Writes a header that holds a text file as a raw string literal, so that
# data tables kept as plain files in the source tree are built into the code.
# Usage: cmake -DINPUT=file -DOUTPUT=header -DNAME=symbol -P embed.cmake
file(READ "${INPUT}" content)
string(FIND "${content}" ")vzdata\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp" "#pragma once\n// Generated from ${INPUT}; edit that file instead.\ninline constexpr char ${NAME}[] = R\"vzdata(${content})vzdata\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
