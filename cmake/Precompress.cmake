# Writes OUT, the compressed copy of IN, for the static server to send in IN's place:
#   cmake -DTOOL=gzip|zopfli|brotli -DPROGRAM=PATH -DIN=FILE -DOUT=FILE -P Precompress.cmake
# The copy is written beside OUT and renamed into place, so that a server never sends half of one.
if(TOOL STREQUAL "brotli")
    set(args -q 11 -c)
elseif(TOOL STREQUAL "zopfli")
    set(args -c)
else()
    set(args -9 -n -c)
endif()
execute_process(COMMAND "${PROGRAM}" ${args} "${IN}" OUTPUT_FILE "${OUT}.part" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUT}.part")
    message(FATAL_ERROR "${PROGRAM} could not compress ${IN}: ${status}")
endif()
file(RENAME "${OUT}.part" "${OUT}")
