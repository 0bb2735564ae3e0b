# cmake -D HHP=<project file> -D FILES=<a;b;c> -P append_files.cmake
# Adds pages to the [FILES] section, the project file's last, so that the
# compiled book holds the alias pages no other page links to.
foreach(name IN LISTS FILES)
  file(APPEND ${HHP} "${name}\n")
endforeach()
