"""The libclang side of scripts/joins: loading the Python bindings (also
from Debian's package folder when this python does not look there), the
cursor and type kinds the walk tells apart, and the compiler arguments of a
compile_commands.json entry for a parse. Loads libclang when imported."""
import ctypes
import os
import re
import shlex
import sys

LIBCLANG = "/usr/lib/llvm-14/lib/libclang.so.1"
DEBIAN_PYTHON = "/usr/lib/python3/dist-packages"


def load_cindex():
    """Imports clang.cindex, also from Debian's package folder when this
    python (a pyenv one, say) does not look there."""
    try:
        import clang.cindex as ci
    except ImportError:
        if DEBIAN_PYTHON not in sys.path:
            sys.path.append(DEBIAN_PYTHON)
        try:
            import clang.cindex as ci
        except ImportError:
            sys.exit("joins: the Python bindings of libclang are missing: install "
                     "python3-clang-14 (scripts/setup does)")
    if not ci.Config.loaded:
        library = os.environ.get("JOINS_LIBCLANG", LIBCLANG)
        if not os.path.exists(library):
            sys.exit("joins: libclang is missing (%s): install libclang1-14 "
                     "(python3-clang-14 brings it)" % library)
        ci.Config.set_library_file(library)
    try:
        ci.Index.create()
    except Exception as error:  # the library does not load
        sys.exit("joins: libclang does not load (%s)" % error)
    return ci


ci = load_cindex()
K = {kind.name: kind.value for kind in ci.CursorKind.get_all_kinds()}  # cursor kind name -> id
TRANSPARENT = {K["UNEXPOSED_EXPR"], K["PAREN_EXPR"]}
DEFAULTABLE = {K["CXX_METHOD"], K["CONSTRUCTOR"], K["DESTRUCTOR"]}
FUNCTION_KINDS = {K["FUNCTION_DECL"], K["CXX_METHOD"], K["FUNCTION_TEMPLATE"]}
RECORD_KINDS = {K["STRUCT_DECL"], K["CLASS_DECL"], K["UNION_DECL"], K["CLASS_TEMPLATE"],
                K["CLASS_TEMPLATE_PARTIAL_SPECIALIZATION"]}
TEMPLATE_KINDS = {K["FUNCTION_TEMPLATE"], K["CLASS_TEMPLATE"], K["CLASS_TEMPLATE_PARTIAL_SPECIALIZATION"]}
CONSTANT_LITERALS = {K["INTEGER_LITERAL"], K["FLOATING_LITERAL"], K["CXX_BOOL_LITERAL_EXPR"],
                     K["CXX_NULL_PTR_LITERAL_EXPR"], K["STRING_LITERAL"], K["CHARACTER_LITERAL"]}
CAST_KINDS = {K["CSTYLE_CAST_EXPR"], K["CXX_STATIC_CAST_EXPR"], K["CXX_REINTERPRET_CAST_EXPR"],
              K["CXX_CONST_CAST_EXPR"], K["CXX_FUNCTIONAL_CAST_EXPR"]}
REF_TYPES = {ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE}
ARRAY_TYPES = {ci.TypeKind.CONSTANTARRAY, ci.TypeKind.INCOMPLETEARRAY,
               ci.TypeKind.DEPENDENTSIZEDARRAY, ci.TypeKind.VARIABLEARRAY}

# Calls that copy or fill bytes into their destination argument.
BYTE_SINKS = {"memcpy": 0, "memmove": 0, "memset": 0, "fread": 0, "copy": 2,
              "copy_n": 2, "copy_backward": 2, "fill": 0, "fill_n": 0}
# Library functions outside the tree that read bytes into a pointer they
# take (the parameter's index); any other takes or keeps it.
EXTERNAL_READERS = {"read": 1, "pread": 1, "recv": 1, "recvfrom": 1, "fgets": 0, "readv": 1}
# The built-in types whose pointers point at raw data.
SCALAR_KINDS = {getattr(ci.TypeKind, n) for n in (
    "CHAR_U", "UCHAR", "CHAR16", "CHAR32", "USHORT", "UINT", "ULONG", "ULONGLONG", "UINT128",
    "CHAR_S", "SCHAR", "WCHAR", "SHORT", "INT", "LONG", "LONGLONG", "INT128", "FLOAT", "DOUBLE",
    "LONGDOUBLE", "HALF", "FLOAT16") if hasattr(ci.TypeKind, n)}
BYTE_TYPES = {"void", "char", "signed char", "unsigned char", "std::byte", "uint8_t",
              "int8_t", "std::uint8_t", "std::int8_t", "byte"}
COMPARISONS = {"operator==", "operator!=", "operator<", "operator>", "operator<=", "operator>=",
               "operator<=>"}
COMPOUND_OPERATORS = {"operator+=", "operator-=", "operator*=", "operator/=", "operator%=",
                      "operator&=", "operator|=", "operator^=", "operator<<=", "operator>>="}
IDENT_TAIL = re.compile(rb"[A-Za-z_][A-Za-z_0-9]*$")

# Functions the bindings leave out.
_lib = ci.conf.lib
_lib.clang_getOverriddenCursors.argtypes = [ci.Cursor, ctypes.POINTER(ctypes.POINTER(ci.Cursor)),
                                            ctypes.POINTER(ctypes.c_uint)]
_lib.clang_getOverriddenCursors.restype = None
_lib.clang_disposeOverriddenCursors.argtypes = [ctypes.POINTER(ci.Cursor)]
_lib.clang_disposeOverriddenCursors.restype = None


def compile_args(entry):
    """The entry's compiler arguments for a parse (no compiler, output,
    source, dependency files, warnings or gcc-only options) and the unsaved
    files they name: a header that gcc precompiled beside itself is read
    under another name, as clang takes the .gch for one of its own."""
    if "arguments" in entry:
        args = list(entry["arguments"])
    else:
        args = shlex.split(entry["command"])
    out = []
    unsaved = []
    skip = False
    included = False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if included:
            included = False
            header = os.path.join(entry["directory"], arg)
            if os.path.exists(header + ".gch") or os.path.exists(header + ".pch"):
                with open(header, encoding="utf-8", errors="replace") as f:
                    unsaved.append((header + ".joins.hxx", f.read()))
                arg = header + ".joins.hxx"
        elif arg == "-include":
            included = True
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD", "-Werror") or arg.startswith("-fsanitize") \
                or arg.startswith("-fno-sanitize") or arg.startswith("-fconcepts") \
                or arg.startswith("-W") or arg == "-fopenmp":
            continue
        out.append(arg)
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    out = [a for a in out if os.path.normpath(os.path.join(entry["directory"], a)) != source]
    return source, out + ["-w", "-ferror-limit=0"], unsaved
