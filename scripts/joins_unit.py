"""The walk of one translation unit for scripts/joins (run in a worker
process): the declarations of the tree it finds (fields, functions, virtual
slots) and every use of them, each at the file and offset it lies in."""
import ctypes
import os
import time

from joins_clang import (ARRAY_TYPES, BYTE_SINKS, CAST_KINDS, COMPARISONS, CONSTANT_LITERALS,
                         DEFAULTABLE, FUNCTION_KINDS, IDENT_TAIL, K, RECORD_KINDS, REF_TYPES, TEMPLATE_KINDS,
                         TRANSPARENT, ci)
from joins_templates import TemplateBinding
from joins_uses import UseContext
from joins_writes import WholeWrites

WALKED = set()      # the declarations this process has walked, of any unit


# The declarations and expressions whose types may name a specialisation.
TYPED_KINDS = {K["VAR_DECL"], K["FIELD_DECL"], K["PARM_DECL"], K["CALL_EXPR"], K["CXX_NEW_EXPR"]}

# The bodies whose calls have a caller: functions, and also constructors,
# destructors and conversions, which are no callees of the lists.
BODY_KINDS = FUNCTION_KINDS | {K["CONSTRUCTOR"], K["DESTRUCTOR"], K["CONVERSION_FUNCTION"]}

# The scopes whose variables live as long as the program.
SCOPE_KINDS = {K["NAMESPACE"], K["TRANSLATION_UNIT"], K["LINKAGE_SPEC"]}

# The names a cast or a temporary spells its type with.
NAME_REFS = {K["TYPE_REF"], K["NAMESPACE_REF"], K["TEMPLATE_REF"]}


class Unit(UseContext, WholeWrites, TemplateBinding):
    """Walks one translation unit's cursors inside the tree and records the
    declarations and the uses it finds."""

    def __init__(self, root, origin_filter):
        self.root = root.rstrip("/") + "/"
        self.origin_filter = origin_filter  # "p" (program) or "t" (tests)
        self.texts = {}
        self.lines = {}
        self.rel = {}
        self.fields = {}      # key -> (name, line)
        self.functions = {}   # key -> (name, line, virtual)
        # A defined function's key -> the (file, line) of its definition: more
        # than one for an X-macro's line that declares several.
        self.definitions = {}
        # Virtual functions' bodies: key -> what a body that does nothing
        # gives back ("" for nothing, else its constant's text), False for a
        # body that does something; a pure one has no entry.
        self.bodies = {}
        # The same for the other functions of prg/ (key -> the same values),
        # and those whose body only calls another: key -> the callee's key.
        self.plain_bodies = {}
        self.forwards = {}
        self.overrides = set()  # (key, overridden key)
        self.uses = set()     # (origin, what, key, file, line, offset)
        self.names = set()    # dependent names: read, written and called
        # Overrides whose base is a template parameter (clang knows no
        # slot for them in the pattern) and the names of the virtual
        # functions program code calls: such an override is called when a
        # virtual function of its name is.
        self.loose_overrides = set()
        self.virtual_names = set()
        self.record_cache = {}
        self.template_records = {}  # record cursor hash -> holds a member template
        # Templates whose bodies copy bytes into an object of a parameter
        # type; their calls write the records they are called with.
        self.templates = []   # the keys of the templates being walked
        self.owners = []      # the keys of the functions being walked
        self.byte_templates = set()
        self.template_edges = set()   # (template, template its body calls)
        self.template_calls = {}      # (template, record key) -> [(field key, rel, line, offset)]
        # Stores through byte-pointer parameters: ("store", (function,
        # index), None) where the body stores through it, ("edge", (function,
        # index), (callee, index)) where it hands it to another's.
        self.param_facts = set()
        # Where pointers into bytes go: ("bytes", place, None) for a place
        # given one, ("edge", place, other) for one given what another
        # holds; a place is ("fn", key) (what it returns), ("field", key) or
        # ("param", key, index).
        self.byte_facts = set()
        self.deferred = set()         # (condition, use) made only if the condition holds
        self.cond_templates = set()   # (condition, template): copies bytes if the condition holds
        self.init_templates()

    def relpath(self, name):
        rel = self.rel.get(name)
        if rel is None:
            path = os.path.normpath(name)
            rel = path[len(self.root):] if path.startswith(self.root) else ""
            self.rel[name] = rel
        return rel

    def key(self, cursor):
        """A declaration's identity across translation units: its file and
        offset (instantiated members keep their pattern's)."""
        loc = cursor.location
        if loc.file is None:
            return None
        rel = self.relpath(loc.file.name)
        if not rel:
            return None
        return (rel, loc.offset, loc.line)

    @staticmethod
    def origin(rel):
        return "p" if rel.startswith(("prg/", "libs/")) else "t"

    def use(self, what, target, cursor):
        """Records a use: "r" read, "w" write, "v" a write of the whole
        object (bytes copied in, a view cast), "u" a self-update, "call"."""
        if target is None:
            return
        loc = cursor.location
        if loc.file is None:
            return
        rel = self.relpath(loc.file.name)
        if not rel:
            return
        origin = self.origin(rel)
        if self.origin_filter == "t" and origin == "p":
            return
        self.uses.add((origin, what, target[:2], rel, loc.line, loc.offset, self.owner()))

    def deferred_use(self, condition, target, cursor):
        """A use made only if the whole program meets the condition."""
        before = self.uses
        self.uses = set()
        self.use("v", target, cursor)
        made, self.uses = self.uses, before
        for use in made:
            self.deferred.add((condition, use))

    def owner(self):
        """The function whose body is being walked, if any: a use there
        happens only when something calls it."""
        return self.owners[-1] if self.owners else None

    def qualified(self, cursor, display):
        parts = [cursor.displayname if display else cursor.spelling]
        parent = cursor.semantic_parent
        while parent is not None and parent._kind_id != K["TRANSLATION_UNIT"]:
            parts.append(parent.spelling or "(anonymous)")
            parent = parent.semantic_parent
        return "::".join(reversed(parts))

    def dependent_name(self, cursor):
        """The name a dependent expression ends with (`Kind::Build`,
        `Kind::template Make<T>`: its template arguments dropped)."""
        end = cursor.extent.end
        if end.file is None:
            return None
        data = self.text(end.file.name)
        tail = data[max(0, end.offset - 160):end.offset].rstrip()
        if tail.endswith(b">"):
            depth = 0
            for at in range(len(tail) - 1, -1, -1):
                c = tail[at:at + 1]
                if c == b">":
                    depth += 1
                elif c == b"<":
                    depth -= 1
                    if depth == 0:
                        tail = tail[:at].rstrip()
                        break
        match = IDENT_TAIL.search(tail)
        return match.group(0).decode() if match else None

    def walk_unit(self, tu):
        self.walk_scope(tu.cursor, [])

    def walk_scope(self, scope, stack):
        """Walks the declarations of a namespace in the tree. A header's
        declaration reads the same in every unit that includes it, and its
        uses are the same file and offset, so each process walks it once.
        A template is the exception: its body is bound in the context of
        the unit it is met in (a unity batch's earlier files, the names
        declared before it), so it is walked in every unit that holds it,
        and what it gives cannot depend on which unit a worker met first."""
        for top in scope.get_children():
            loc = top.location
            if loc.file is None or not self.relpath(loc.file.name):
                continue
            kind = top._kind_id
            if kind in (K["NAMESPACE"], K["LINKAGE_SPEC"]):
                stack.append(top)
                self.walk_scope(top, stack)
                stack.pop()
                continue
            # One place can hold several declarations: an X-macro table's
            # line declares in a header and defines in a source file.
            seen = (loc.file.name, loc.offset, kind, top.get_usr(), top.is_definition(),
                    self.origin_filter)
            if seen in WALKED and not self.holds_template(top, kind):
                continue
            WALKED.add(seen)
            self.walk(top, stack)

    def walk(self, cursor, stack):
        kind = cursor._kind_id
        if kind in DEFAULTABLE and cursor.is_default_method():
            self.defaulted(cursor, kind)
            return
        stack.append(cursor)
        contexts = self.enter_contexts(cursor, kind)
        self.visit(cursor, kind, stack)
        template = owner = None
        if kind in BODY_KINDS and cursor.is_definition():
            owner = self.key(cursor.canonical)
            if owner is not None:
                self.owners.append(owner[:2])
                rel = self.relpath(cursor.location.file.name)
                if rel:
                    self.definitions.setdefault(owner[:2], set()).add((rel, cursor.location.line))
                if kind in FUNCTION_KINDS and self.in_template(cursor, kind):
                    template = owner
                    self.templates.append(template[:2])
        for child in cursor.get_children():
            self.walk(child, stack)
        if template is not None:
            self.templates.pop()
        if owner is not None:
            self.owners.pop()
        self.leave_contexts(contexts)
        stack.pop()

    def defaulted(self, cursor, kind):
        """A defaulted member's body is made only in the units that use it,
        so it is not walked: a defaulted comparison reads every field, and
        a defaulted copy or move passes values on without writing any."""
        if kind == K["CXX_METHOD"] and cursor.spelling in COMPARISONS:
            parent = cursor.semantic_parent
            if parent is not None and parent._kind_id in RECORD_KINDS:
                for field in (parent.get_definition() or parent).get_children():
                    if field._kind_id == K["FIELD_DECL"]:
                        self.use("r", self.key(field), cursor)

    def holds_template(self, cursor, kind):
        """A namespace-level declaration that is a template, a member of one
        defined outside it, or a record with a member template anywhere in
        its nested records."""
        if kind in TEMPLATE_KINDS or self.in_template(cursor, kind):
            return True
        if kind not in RECORD_KINDS:
            return False
        found = self.template_records.get(cursor.hash)
        if found is None:
            found = any(child._kind_id in TEMPLATE_KINDS or
                        (child._kind_id in RECORD_KINDS and self.holds_template(child, child._kind_id))
                        for child in cursor.get_children())
            self.template_records[cursor.hash] = found
        return found

    @staticmethod
    def in_template(cursor, kind):
        if kind == K["FUNCTION_TEMPLATE"]:
            return True
        parent = cursor.semantic_parent
        while parent is not None and parent._kind_id in RECORD_KINDS:
            if parent._kind_id in (K["CLASS_TEMPLATE"], K["CLASS_TEMPLATE_PARTIAL_SPECIALIZATION"]):
                return True
            parent = parent.semantic_parent
        return False

    def byte_template(self):
        """The template being walked copies bytes into an object."""
        if self.templates:
            self.byte_templates.add(self.templates[-1])

    def visit(self, cursor, kind, stack):
        if kind == K["FIELD_DECL"]:
            self.declare_field(cursor)
        elif kind == K["VAR_DECL"]:
            parent = cursor.semantic_parent
            if parent is not None and parent._kind_id in RECORD_KINDS:
                self.declare_field(cursor)
            elif self.namespace_scope(cursor):
                self.declare_variable(cursor)
        elif kind in FUNCTION_KINDS:
            self.declare_function(cursor, kind)
        elif kind in (K["MEMBER_REF_EXPR"], K["DECL_REF_EXPR"]):
            self.reference(cursor, kind, stack)
        elif kind == K["OVERLOADED_DECL_REF"]:
            self.overloaded(cursor, stack)
        elif kind == K["MEMBER_REF"]:
            self.member_designator(cursor, stack)
        elif kind == K["INIT_LIST_EXPR"]:
            self.aggregate(cursor, stack)
        elif kind == K["CALL_EXPR"]:
            self.byte_sinks(cursor)
        elif kind in (K["CXX_REINTERPRET_CAST_EXPR"], K["CSTYLE_CAST_EXPR"]):
            self.view_cast(cursor)
        elif kind == K["CXX_STATIC_CAST_EXPR"]:
            self.returned_view(cursor)
        elif kind == K["UNEXPOSED_DECL"]:
            self.binding(cursor)
        elif kind == K["RETURN_STMT"]:
            self.returned_pointer(cursor, stack)
        elif kind == K["BINARY_OPERATOR"]:
            self.assigned_pointer(cursor)
        if kind in TYPED_KINDS:
            self.note_type(cursor.type)
            if kind == K["FIELD_DECL"]:
                self.note_field(cursor)
        elif kind == K["TEMPLATE_REF"]:
            self.note_template_named(cursor)
        elif kind == K["CXX_BASE_SPECIFIER"]:
            self.note_base(cursor, stack)
        elif kind in (K["TYPEDEF_DECL"], K["TYPE_ALIAS_DECL"]):
            self.note_type(cursor.underlying_typedef_type)

    def assigned_pointer(self, cursor):
        """m_p = value: the member holds what the value points into."""
        children = list(cursor.get_children())
        if len(children) != 2:
            return
        left = self.bare(children[0])
        if left is None or left._kind_id != K["MEMBER_REF_EXPR"]:
            return
        place = self.pointer_field(left.referenced)
        if place is None:
            return
        op = self.text_after(children[0], 2)
        if op[:1] == b"=" and op[1:2] != b"=":
            self.note_held(place, children[1])

    def returned_pointer(self, cursor, stack):
        """What a function returns as a pointer to const holds what its
        returned value points into: a cast of it onto a record views bytes
        if that is bytes."""
        value = next(iter(cursor.get_children()), None)
        if value is None:
            return
        for outer in reversed(stack[:-1]):
            kind = outer._kind_id
            if kind == K["LAMBDA_EXPR"]:
                return
            if kind in FUNCTION_KINDS:
                # A reader hands out its bytes as const; a pointer to
                # mutable memory from a call is fresh room (a stack's push,
                # an arena's allocation), not bytes read.
                result = outer.result_type.get_canonical()
                if result.kind != ci.TypeKind.POINTER or not result.get_pointee().is_const_qualified():
                    return
                key = self.function_key(outer)
                if key is not None:
                    self.note_held(("fn", key[:2]), value)
                return

    def declare_field(self, cursor):
        if self.origin_filter != "p":
            return
        key = self.key(cursor)
        if key is None or self.origin(key[0]) != "p":
            return
        if cursor.type.is_const_qualified() or cursor.type.get_canonical().is_const_qualified():
            return  # a constant
        if key[:2] not in self.fields:
            self.fields[key[:2]] = (self.qualified(cursor, False), key[2])
        if cursor._kind_id == K["FIELD_DECL"] and self.computed_default(cursor):
            # A default computed by a call (an allocator, a clock) is the
            # value the program gives it, not a constant left at rest.
            self.use("w", key, cursor)

    @staticmethod
    def namespace_scope(variable):
        """A variable of a namespace or of the file (static or not), not a
        function's local nor a record's member."""
        parent = variable.semantic_parent
        return parent is not None and parent._kind_id in SCOPE_KINDS

    def declare_variable(self, cursor):
        """A variable at namespace scope is a value as a member is: its
        initialiser is no write, unless it calls a function of the tree."""
        if self.origin_filter != "p":
            return
        key = self.key(cursor.canonical)
        if key is None or self.origin(key[0]) != "p":
            return
        if cursor.type.is_const_qualified() or cursor.type.get_canonical().is_const_qualified():
            return  # a constant
        t = cursor.type.get_canonical()
        if t.kind in REF_TYPES:
            return  # a name bound once to another object
        while t.kind in ARRAY_TYPES:
            t = t.element_type.get_canonical()
        if t.is_const_qualified():
            return  # a table of constants
        if key[:2] not in self.fields:
            self.fields[key[:2]] = (self.qualified(cursor, False), key[2])
        if cursor.is_definition() and self.computed_default(cursor):
            self.use("w", key, cursor)

    def computed_default(self, field):
        """The default calls a function of the tree (not a library's
        constant such as a numeric limit)."""
        for node in field.walk_preorder():
            if node._kind_id == K["CALL_EXPR"]:
                target = node.referenced
                if target is not None and target._kind_id in FUNCTION_KINDS and self.key(target) is not None:
                    return True
        return False

    def declare_function(self, cursor, kind):
        key = self.key(cursor.canonical)
        if key is None:
            return
        if kind == K["CXX_METHOD"]:
            if cursor.is_virtual_method():
                if not self.note_overrides(cursor, key) and self.in_template(cursor, kind):
                    self.loose_overrides.add(key[:2])
                if cursor.is_definition() and self.origin_filter == "p" and self.origin(key[0]) == "p":
                    idle = self.idle_body(cursor)
                    if idle is not None:
                        self.bodies[key[:2]] = idle
            elif self.in_template(cursor, kind) and self.marked_override(cursor):
                # `override` on a base that is a template parameter: the
                # pattern knows neither the base nor that it is virtual.
                self.loose_overrides.add(key[:2])
        if self.origin_filter == "p" and self.origin(key[0]) == "p" and cursor.spelling:
            # The engine's members too: a dependent call that reaches one
            # reaches no namesake of the game's.
            self.note_member(cursor, key)
        if self.origin_filter != "p" or not key[0].startswith("prg/"):
            return
        name = cursor.spelling
        if name == "main" or name.startswith("operator") or not name:
            return
        if kind == K["CXX_METHOD"] and cursor.is_default_method():
            return
        virtual = kind == K["CXX_METHOD"] and cursor.is_virtual_method()
        # An explicit specialisation (of a class template's member, or of a
        # function template) runs where its template is called: the same
        # slot, as an override's.
        pattern = ci.conf.lib.clang_getSpecializedCursorTemplate(cursor)
        if pattern is not None:
            primary = self.key(pattern.canonical)
            if primary is not None and primary[:2] != key[:2]:
                self.overrides.add((key[:2], primary[:2]))
        if key[:2] not in self.functions:
            self.functions[key[:2]] = (self.qualified(cursor, True), key[2], virtual)
        if not virtual and cursor.is_definition():
            idle = self.idle_body(cursor, named=False)
            if idle is not None:
                # A template's body can read otherwise in another unit: one
                # that does something anywhere does something.
                if idle is False or self.plain_bodies.get(key[:2]) is not False:
                    self.plain_bodies[key[:2]] = idle
                if idle is False:
                    callee = self.forward_target(cursor)
                    if callee is not None:
                        self.forwards[key[:2]] = callee

    def forward_target(self, cursor):
        """The function a body only calls (`F(a, b);` or `return F(a, b);`,
        its arguments computed by no other call but a constructor): the key
        of that function, else None."""
        body = [c for c in cursor.get_children() if c._kind_id == K["COMPOUND_STMT"]]
        if not body:
            return None
        statements = [c for c in body[0].get_children() if not self.discarded_name(c)]
        if len(statements) != 1:
            return None
        expr = statements[0]
        if expr._kind_id == K["RETURN_STMT"]:
            expr = next(iter(expr.get_children()), None)
        while expr is not None and expr._kind_id in TRANSPARENT:
            expr = next(iter(expr.get_children()), None)
        if expr is None or expr._kind_id != K["CALL_EXPR"]:
            return None
        target = expr.referenced
        if target is None or target._kind_id not in FUNCTION_KINDS:
            return None
        for node in expr.walk_preorder():
            if node._kind_id == K["CALL_EXPR"] and node != expr:
                inner = node.referenced
                if inner is None or inner._kind_id != K["CONSTRUCTOR"]:
                    return None
        key = self.function_key(target)
        return key[:2] if key is not None else None

    def idle_body(self, cursor, named=True):
        """What a body that does nothing gives back: "" for none (no
        statement but casts of names to void), else the constant its one
        return gives, as its tokens spell it; False for a body that does
        something, None for no body."""
        body = [c for c in cursor.get_children() if c._kind_id == K["COMPOUND_STMT"]]
        if not body:
            return None
        statements = [c for c in body[0].get_children() if not self.discarded_name(c)]
        if not statements:
            return ""
        if len(statements) != 1 or statements[0]._kind_id != K["RETURN_STMT"]:
            return False
        values = list(statements[0].get_children())
        if not values:
            return ""
        if not self.constant(values[0], named):
            return False
        return " ".join(t.spelling for t in values[0].get_tokens()) or False

    @staticmethod
    def discarded_name(statement):
        """`(void)parameter;`: an unused parameter marked, nothing done."""
        if statement._kind_id != K["CSTYLE_CAST_EXPR"] or statement.type.spelling != "void":
            return False
        inner = [c for c in statement.walk_preorder() if c._kind_id not in TRANSPARENT]
        return len(inner) == 2 and inner[1]._kind_id == K["DECL_REF_EXPR"]

    def constant(self, expr, named=True):
        """A constant: a literal, an enumerator, T{}, and with named a
        const variable (a table a getter hands out is data, not nothing)."""
        kind = expr._kind_id
        if kind in CONSTANT_LITERALS:
            return True
        children = [c for c in expr.get_children() if c._kind_id not in NAME_REFS]
        if kind in TRANSPARENT or kind in CAST_KINDS or kind == K["UNARY_OPERATOR"]:
            return len(children) == 1 and self.constant(children[0], named)
        if kind == K["INIT_LIST_EXPR"]:
            return all(self.constant(c, named) for c in children)
        if kind == K["DECL_REF_EXPR"]:
            target = expr.referenced
            if target is None:
                return False
            if target._kind_id == K["ENUM_CONSTANT_DECL"]:
                return True
            return named and target._kind_id == K["VAR_DECL"] and target.type.is_const_qualified()
        if kind == K["CALL_EXPR"] and not children:
            return True  # a value-initialised temporary: T{} or T()
        return False

    @staticmethod
    def marked_override(cursor):
        return any(child._kind_id in (K["CXX_OVERRIDE_ATTR"], K["CXX_FINAL_ATTR"])
                   for child in cursor.get_children())

    def note_overrides(self, cursor, key):
        lib = ci.conf.lib
        overridden = ctypes.POINTER(ci.Cursor)()
        count = ctypes.c_uint()
        lib.clang_getOverriddenCursors(cursor, ctypes.byref(overridden), ctypes.byref(count))
        for i in range(count.value):
            base = overridden[i]
            base._tu = cursor._tu
            base = self.key(base.canonical)
            if base is not None:
                self.overrides.add((key[:2], base[:2]))
        if count.value:
            lib.clang_disposeOverriddenCursors(overridden)
        return count.value

    def function_key(self, target):
        template = ci.conf.lib.clang_getSpecializedCursorTemplate(target)
        if template is not None:
            target = template
        return self.key(target.canonical)

    def reference(self, cursor, kind, stack):
        target = cursor.referenced
        if target is None:
            # A dependent expression: the name alone is known.
            # `Kind::Build(x)` with Kind a template parameter has no
            # spelling of its own: its name is the text it ends with.
            name = (cursor.spelling if kind == K["DECL_REF_EXPR"] else "") or self.dependent_name(cursor)
            if name:
                self.names.add(name)
                member = kind == K["MEMBER_REF_EXPR"] or b"::" in self.text_at(
                    cursor, max(0, cursor.extent.end.offset - cursor.extent.start.offset))
                self.dependent_call(name, cursor, member)
            return
        tkind = target._kind_id
        global_ = tkind == K["VAR_DECL"] and self.namespace_scope(target)
        if tkind == K["PARM_DECL"] or (tkind == K["VAR_DECL"] and not global_ and target.semantic_parent is not None
                                       and target.semantic_parent._kind_id not in RECORD_KINDS):
            self.stored_through(cursor, stack)
            return
        if global_:
            key = self.key(target.canonical)
            if key is not None:
                array = cursor.type.get_canonical().kind in ARRAY_TYPES
                for what in self.uses_of(stack, len(stack) - 1, array, 0):
                    self.use(what, key, cursor)
            return
        if tkind == K["FIELD_DECL"] or (tkind == K["VAR_DECL"] and target.semantic_parent is not None
                                        and target.semantic_parent._kind_id in RECORD_KINDS):
            key = self.key(target.canonical)
            if key is None:
                return
            array = cursor.type.get_canonical().kind in ARRAY_TYPES
            uses = self.uses_of(stack, len(stack) - 1, array, 0)
            for what in uses:
                self.use(what, key, cursor)
            self.share_union(target, uses, cursor)
        elif tkind in FUNCTION_KINDS:
            key = self.function_key(target)
            self.use("call", key, cursor)
            self.note_function_spec(target)
            if tkind == K["CXX_METHOD"] and target.is_virtual_method():
                self.virtual_names.add(target.spelling)
            if self.templates and key is not None and self.is_callee(stack):
                self.template_edges.add((self.templates[-1], key[:2]))
                if target.spelling in BYTE_SINKS or target.spelling == "bit_cast":
                    self.byte_template()

    @staticmethod
    def is_callee(stack):
        """The reference at the top of the stack names the function a call
        calls (not one whose address it passes on)."""
        for outer in reversed(stack[:-1]):
            kind = outer._kind_id
            if kind not in TRANSPARENT:
                return kind == K["CALL_EXPR"]
        return False

    def share_union(self, field, uses, at):
        """A union's members share their bytes: a write of one writes the
        others, and a read of one reads the value the others wrote."""
        parent = field.semantic_parent
        if parent is None or parent._kind_id != K["UNION_DECL"]:
            return
        if "w" in uses:
            self.write_record(parent, at)
        if "r" in uses:
            for other in self.all_fields(parent):
                self.use("r", self.key(other), at)

    def overloaded(self, cursor, stack):
        lib = ci.conf.lib
        count = lib.clang_getNumOverloadedDecls(cursor)
        members = count > 0
        for i in range(count):
            decl = lib.clang_getOverloadedDecl(cursor, i)
            parent = decl.semantic_parent
            if parent is None or parent._kind_id not in RECORD_KINDS:
                members = False
            if decl._kind_id in FUNCTION_KINDS:
                key = self.function_key(decl)
                self.use("call", key, cursor)
                self.note_function_spec(decl)
                if decl._kind_id == K["FUNCTION_TEMPLATE"]:
                    # The template-id's arguments hang below it or beside it.
                    self.note_explicit_arguments(cursor, decl)
                    if len(stack) >= 2:
                        self.note_explicit_arguments(stack[-2], decl)
                if self.templates and key is not None and self.is_callee(stack):
                    self.template_edges.add((self.templates[-1], key[:2]))
                    if any(self.is_byte_pointer(p.type) for p in decl.get_arguments()):
                        self.byte_template()
        if cursor.spelling:
            self.names.add(cursor.spelling)
            # A set of members (`shelf->template Take<T>()`, an overloaded
            # `Self()` of a mixin) is whole where the template is defined:
            # a member's lookup adds nothing at instantiation, as only an
            # unqualified free function's argument-dependent one does.
            if self.contexts and not members:
                self.dependent_call(cursor.spelling, cursor, False)
            if self.templates and (cursor.spelling in BYTE_SINKS or cursor.spelling == "bit_cast"):
                self.byte_template()

    def member_designator(self, cursor, stack):
        """A MEMBER_REF names a member being initialised: in a constructor's
        initialiser list or as a designator."""
        target = cursor.referenced
        if target is None or len(stack) < 2:
            return
        parent = stack[-2].kind.value
        if parent == K["CONSTRUCTOR"] or parent in TRANSPARENT:
            self.use("w", self.key(target.canonical), cursor)
            self.share_union(target, ("w",), cursor)
            place = self.pointer_field(target)
            if place is not None:
                # The value is the member's initialiser, the node after it.
                siblings = list(stack[-2].get_children())
                for i, sibling in enumerate(siblings[:-1]):
                    if sibling.hash == cursor.hash:
                        self.note_held(place, siblings[i + 1])
                        break



def parse_unit(job):
    root, source, args, unsaved, origin_filter = job
    started = time.time()
    index = ci.Index.create()
    try:
        tu = index.parse(source, args, unsaved_files=unsaved)
    except ci.TranslationUnitLoadError as error:
        return {"source": source, "error": str(error)}
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    unit = Unit(root, origin_filter)
    unit.walk_unit(tu)
    if origin_filter != "p":
        # A test's overrides and dependent names say nothing of the program.
        unit.overrides = set()
        unit.names = set()
        unit.loose_overrides = set()
        unit.virtual_names = set()
        unit.spec_args = set()
        unit.template_edges_named = set()
    return {"source": source, "origin": origin_filter, "errors": errors, "fields": unit.fields,
            "functions": unit.functions, "definitions": unit.definitions, "overrides": unit.overrides, "bodies": unit.bodies,
            "plain_bodies": unit.plain_bodies, "forwards": unit.forwards,
            "spec_args": unit.spec_args, "template_edges_named": unit.template_edges_named,
            "members": unit.members, "record_bases": unit.record_bases, "record_fields": unit.record_fields,
            "template_names": unit.template_names, "partials": unit.partials,
            "dependent_calls": unit.dependent_calls,
            "uses": unit.uses, "names": unit.names,
            "loose_overrides": unit.loose_overrides, "virtual_names": unit.virtual_names, "byte_templates": unit.byte_templates,
            "template_edges": unit.template_edges, "template_calls": unit.template_calls,
            "param_facts": unit.param_facts, "byte_facts": unit.byte_facts,
            "deferred": unit.deferred, "cond_templates": unit.cond_templates,
            "seconds": time.time() - started}
