# Build step: a manual page from its scdoc source, gzip-compressed without a time stamp.
#   cmake -DSCDOC=<scdoc> -DSOURCE=<page.1.scd> -DOUTPUT=<page.1.gz> -P ManPage.cmake
# scdoc dates the page by SOURCE_DATE_EPOCH when it is set, so that a package build is reproducible.
cmake_minimum_required(VERSION 3.25)
foreach(variable SCDOC SOURCE OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_VARIABLE roff RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "scdoc ${SOURCE}: ${errors}")
endif()
# The pages are German; the formatter's hyphenation is English and would break German words at the wrong places.
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n" roff "${roff}")
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
file(WRITE "${page}" "${roff}")
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
endif()
