# kt7m_links(RESULT TARGET SOURCE): sets RESULT to ON when a program of SOURCE, linked
# with the imported TARGET, builds for this target. A package found may be another
# architecture's (x86-64 headers and libraries for an -m32 build): only a program that
# links proves it.
include(CheckCXXSourceCompiles)
function(kt7m_links result target source)
  set(${result} OFF PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "KT7M_LINKS_${target}" cache_name)
  set(CMAKE_REQUIRED_LIBRARIES ${target})
  check_cxx_source_compiles("${source}" ${cache_name})
  if(${cache_name})
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()
