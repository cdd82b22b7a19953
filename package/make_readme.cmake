# Writes the package's readme for Windows users: UTF-8 with a byte order mark
# (so that Notepad on a Japanese system does not take it for Shift-JIS) and
# CRLF line ends. Run with -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=...
file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUTPUT}" "${byte_order_mark}${text}")
