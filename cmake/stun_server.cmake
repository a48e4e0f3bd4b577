# The STUN server of the "ice" transport ("HOST" or "HOST:PORT", port 19302
# when none): a setting of the build, a free public server by default, empty
# for none (host candidates only); ZARN2_STUN_SERVER in the environment
# replaces it for one run (empty there too: none).  netplay/CMakeLists.txt
# includes this; a test configures it alone in a small project.
set(ZARN2_STUN_SERVER_DEFAULT "stun.l.google.com:19302" CACHE INTERNAL "the default of ZARN2_STUN_SERVER")
# A tree configured while the default was empty still holds that empty
# value in its cache: it takes the public default once, and an empty value
# given from then on stays.  An empty value given on this configure's
# command line stays too: CMake marks an entry that -D sets (with a type or
# without) with its own help text before any script runs, while an entry
# only read from the cache keeps the help text set(CACHE) gave it.
if(DEFINED CACHE{ZARN2_STUN_SERVER} AND ZARN2_STUN_SERVER STREQUAL "" AND NOT DEFINED CACHE{ZARN2_STUN_SERVER_KEPT}
   AND EXISTS "${CMAKE_BINARY_DIR}/CMakeCache.txt")
  get_property(zarn2_stun_help CACHE ZARN2_STUN_SERVER PROPERTY HELPSTRING)
  if(NOT zarn2_stun_help STREQUAL "No help, variable specified on the command line.")
    message(STATUS "ZARN2_STUN_SERVER: ${ZARN2_STUN_SERVER_DEFAULT}, the new default (-DZARN2_STUN_SERVER= for none)")
    set_property(CACHE ZARN2_STUN_SERVER PROPERTY VALUE "${ZARN2_STUN_SERVER_DEFAULT}")
  endif()
endif()
set(ZARN2_STUN_SERVER_KEPT ON CACHE INTERNAL "ZARN2_STUN_SERVER is this tree's own")
set(ZARN2_STUN_SERVER "${ZARN2_STUN_SERVER_DEFAULT}" CACHE STRING
    "STUN server of the ice transport, HOST or HOST:PORT (empty: none)")
if(ZARN2_STUN_SERVER AND NOT ZARN2_STUN_SERVER MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "ZARN2_STUN_SERVER must be HOST or HOST:PORT, not '${ZARN2_STUN_SERVER}'")
endif()
