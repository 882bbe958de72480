"""scripts/check-module-needs on a small readelf listing: which differences between README's
table and the module's needs it reports, and which curl functions the oldest libcurl it names
lacks."""

import pathlib
import runpy
import types
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-module-needs"
check = types.SimpleNamespace(**runpy.run_path(str(SCRIPT), run_name="check_module_needs"))

# The shape of `readelf -d -V --dyn-syms -W`: the dynamic section, the dynamic symbols, the
# version symbols, the version needs.
READELF = """
Dynamic section at offset 0x1000 contains 3 entries:
  Tag        Type                         Name/Value
 0x0000000000000001 (NEEDED)             Shared library: [libcurl.so.4]
 0x0000000000000001 (NEEDED)             Shared library: [libGL.so.1]
 0x0000000000000001 (NEEDED)             Shared library: [libc.so.6]

Symbol table '.dynsym' contains 6 entries:
   Num:    Value          Size Type    Bind   Vis      Ndx Name
     0: 0000000000000000     0 NOTYPE  LOCAL  DEFAULT  UND
     1: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND curl_multi_wakeup@CURL_OPENSSL_4 (3)
     2: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND curl_easy_init@CURL_OPENSSL_4 (3)
     3: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND dlopen@GLIBC_2.34 (4)
     4: 0000000000000000     0 NOTYPE  GLOBAL DEFAULT  UND XPLMDebugString
     5: 0000000000000000   123 FUNC    GLOBAL DEFAULT   12 curl_like_but_defined_here

Version symbols section '.gnu.version' contains 4 entries:
  000:   0 (*local*)       2 (GLIBC_2.2.5)   3 (CURL_OPENSSL_4)   4 (GLIBC_2.34)

Version needs section '.gnu.version_r' contains 2 entries:
 Addr: 0x00000000000043b0  Offset: 0x000043b0  Link: 4 (.dynstr)
  000000: Version: 1  File: libcurl.so.4  Cnt: 1
  0x0010:   Name: CURL_OPENSSL_4  Flags: none  Version: 3
  0x0020: Version: 1  File: libc.so.6  Cnt: 4
  0x0030:   Name: GLIBC_2.3.4  Flags: none  Version: 5
  0x0040:   Name: GLIBC_2.34  Flags: none  Version: 4
  0x0050:   Name: GLIBC_2.14  Flags: none  Version: 6
  0x0060:   Name: GLIBC_2.2.5  Flags: none  Version: 2
"""

# A sanitized module: the sanitizer's runtime first.
SANITIZED = READELF.replace(" 0x0000000000000001 (NEEDED)",
                            " 0x0000000000000001 (NEEDED)             Shared library: "
                            "[libasan.so.8]\n 0x0000000000000001 (NEEDED)", 1)

ROWS = {
    "libc": "| `libc.so.6` | `GLIBC_2.34` | glibc |",
    "libGL": "| `libGL.so.1` | none | OpenGL |",
    "libcurl": "| `libcurl.so.4` | `CURL_OPENSSL_4` | libcurl 7.68 or newer |",
}


def readme(*rows):
    return ("# Cirelumo\n\n## Using the plug-in\n\nIt needs:\n\n| Library | Symbol versions | By |\n"
            "|---|---|---|\n" + "\n".join(rows) + "\n\n## Developing\n\n"
            "| `libextra.so.1` | `X_1` | a table of another section |\n")


class Problems(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("the whole list, in any order",
             readme(ROWS["libcurl"], ROWS["libc"], ROWS["libGL"]), False, []),
            ("a needed library left out",
             readme(ROWS["libc"], ROWS["libGL"]), False,
             ["the module needs libcurl.so.4, which README does not name"]),
            ("a library the module does not need",
             readme(*ROWS.values(), "| `libz.so.1` | `ZLIB_1.2.9` | zlib |"), False,
             ["README names libz.so.1, which the module does not need"]),
            # 2.34 is newer than 2.3.4 and 2.14, whatever a comparison of the texts says.
            ("an older version than the newest needed",
             readme(ROWS["libc"].replace("2.34", "2.14"), ROWS["libGL"], ROWS["libcurl"]), False,
             ["the module needs GLIBC_2.34 of libc.so.6, which README does not say",
              "README says GLIBC_2.14 of libc.so.6; the newest the module needs: GLIBC_2.34"]),
            ("a version for a library that needs none",
             readme(ROWS["libc"], ROWS["libGL"].replace("none", "`GL_1`"), ROWS["libcurl"]),
             False, ["README says GL_1 of libGL.so.1; the newest the module needs: no version"]),
            ("a sanitized module may need fewer libraries and other versions",
             readme(*ROWS.values(), "| `libz.so.1` | none | zlib |").replace("2.34", "2.14"),
             True, []),
            ("a sanitized module's needs but its runtime are still named",
             readme(ROWS["libc"], ROWS["libGL"]), True,
             ["the module needs libcurl.so.4, which README does not name"]),
            ("no section", "# Cirelumo\n", False, ['README has no section "## Using the plug-in"']),
            # 7.68.0 is the same release as 7.68.
            ("the oldest libcurl named with its patch level",
             readme(ROWS["libc"], ROWS["libGL"], ROWS["libcurl"].replace("7.68", "7.68.0")),
             False, []),
            ("a curl function newer than the oldest libcurl named",
             readme(ROWS["libc"], ROWS["libGL"], ROWS["libcurl"].replace("7.68", "7.66")), False,
             ["the module calls curl_multi_wakeup, which libcurl has only from 7.68.0; "
              "README names libcurl 7.66"]),
            # 7.9.10 is older than 7.68, whatever a comparison of the texts says.
            ("the same for a sanitized module",
             readme(ROWS["libc"], ROWS["libGL"], ROWS["libcurl"].replace("7.68", "7.9.10")), True,
             ["the module calls curl_multi_wakeup, which libcurl has only from 7.68.0; "
              "README names libcurl 7.9.10"]),
            ("no oldest libcurl named",
             readme(ROWS["libc"], ROWS["libGL"], ROWS["libcurl"].replace(" 7.68 or newer", "")),
             False, ["README's libcurl.so.4 row does not name the oldest libcurl the module "
                     'works with ("libcurl X.Y or newer")']),
        ]
        for name, text, sanitized, want in cases:
            with self.subTest(name):
                listing = SANITIZED if sanitized else READELF
                self.assertEqual(check.problems(listing, text, sanitized), want)

    def test_a_curl_function_the_table_does_not_know(self):
        listing = READELF.replace("curl_easy_init@", "curl_easy_future@")
        self.assertEqual(check.problems(listing, readme(*ROWS.values())),
                         ["the module calls curl_easy_future, which the table of curl functions "
                          "does not know: add the libcurl version that brought it"])


if __name__ == "__main__":
    unittest.main()
