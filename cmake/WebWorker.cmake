# Writes the page's service-worker.js from web/service-worker.js: the list of the page's files and
# a hash of all of them, which names the worker's cache, so a new build is a new cache and a new
# worker. Run as a script after the page is built:
#   cmake -DPAGE=DIR -DTEMPLATE=FILE -DFILES=a;b;c -P cmake/WebWorker.cmake
set(joined "")
foreach(file IN LISTS FILES)
    if(NOT EXISTS ${PAGE}/${file})
        message(FATAL_ERROR "the page has no ${file}")
    endif()
    file(SHA256 ${PAGE}/${file} hash)
    string(APPEND joined "${file} ${hash}\n")
endforeach()
# The worker's own code is part of the version: a changed worker fills a cache of its own.
file(SHA256 ${TEMPLATE} hash)
string(APPEND joined "service-worker.js ${hash}\n")
string(SHA256 version "${joined}")
string(SUBSTRING ${version} 0 16 TATTOO_WEB_VERSION)
list(JOIN FILES " " TATTOO_WEB_FILES)
configure_file(${TEMPLATE} ${PAGE}/service-worker.js @ONLY)
