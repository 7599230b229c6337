# The widget-free core: text rules, the key-file load, the scan, the history index and the
# overview. Plain C++20, no Qt.
set(KENO_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../textio/numbertext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/textchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/reasons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/outputfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/charset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../textio/cpupath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/kernels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/keyfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/recordcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/historyindex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/overviewkernel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/overview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/overviewcsv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/historyupdate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/updatereport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/chance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/rowseries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/numberstable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/paytable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/payout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/payoutkernel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/drawtable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/kulcs.cpp
)
# The AVX2 paths: the overview kernel, the Nyeremény pass's inner loop, the check of five-digit
# records and the scan's records of the usual shape; their own files with their own flags, chosen at run time.
set(KENO_AVX2_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/overviewkernel_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/payoutkernel_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/recordcheck_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/kulcsproof_avx2.cpp
)
# The 512-bit overview kernel and the Nyeremény pass's 512-bit inner loop: their own files with
# their own flags, chosen at run time.
set(KENO_WIDE_KERNEL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../analysis/overviewkernel_avx512.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../analysis/payoutkernel_avx512.cpp)
# The scan's check of five-digit records, with AVX-512 byte permutes: likewise.
set(KENO_WIDE_RECORD_CHECK_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../analysis/recordcheck_avx512.cpp)
# The key's proof with the 512-bit population count: likewise, with the kernel's flags.
set(KENO_WIDE_PROOF_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../analysis/kulcsproof_avx512.cpp)
set(KENO_AVX512_SOURCES ${KENO_WIDE_KERNEL_SOURCE} ${KENO_WIDE_RECORD_CHECK_SOURCE} ${KENO_WIDE_PROOF_SOURCE})
get_filename_component(KENO_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
