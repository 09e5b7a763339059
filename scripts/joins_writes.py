"""The writes scripts/joins finds of whole objects and of initialisers:
aggregates and designated initialisers, bytes copied into an object (memcpy
and its kind, a void or byte pointer parameter, a template that copies
bytes), view casts onto bytes and structured bindings."""
from joins_clang import (ARRAY_TYPES, BYTE_SINKS, BYTE_TYPES, CAST_KINDS, EXTERNAL_READERS, FUNCTION_KINDS,
                         K, RECORD_KINDS, REF_TYPES, SCALAR_KINDS, TRANSPARENT, ci)


class WholeWrites:
    """A mixin of the unit walker: needs self.key, self.use, self.relpath,
    self.origin, self.record_cache and the template bookkeeping."""

    def record_of(self, type_):
        """The declaration of the record a type is, points to or refers to
        (through arrays too), or None."""
        t = type_.get_canonical()
        for _ in range(4):
            if t.kind in (ci.TypeKind.POINTER,) or t.kind in REF_TYPES:
                t = t.get_pointee().get_canonical()
            elif t.kind in ARRAY_TYPES:
                t = t.element_type.get_canonical()
            else:
                break
        decl = t.get_declaration()
        if t.kind != ci.TypeKind.RECORD and decl._kind_id not in RECORD_KINDS:
            # A dependent specialisation names its class template.
            decl = type_.get_declaration()
        if decl is None or decl._kind_id not in RECORD_KINDS:
            return None
        definition = decl.get_definition() or decl
        if next(iter(definition.get_children()), None) is None:
            # An implicit instance shows no members: its pattern's are its.
            pattern = ci.conf.lib.clang_getSpecializedCursorTemplate(decl)
            if pattern is not None and pattern._kind_id in RECORD_KINDS:
                return pattern
        return decl

    def value_record(self, type_):
        """The record a value of the type is (an array's element too), not
        one it points or refers to."""
        t = type_.get_canonical()
        while t.kind in ARRAY_TYPES:
            t = t.element_type.get_canonical()
        if t.kind == ci.TypeKind.POINTER or t.kind in REF_TYPES:
            return None
        return self.record_of(type_)

    def pointee_record(self, type_):
        """The record a pointer or reference of the type is to (one level)."""
        t = type_.get_canonical()
        if t.kind != ci.TypeKind.POINTER and t.kind not in REF_TYPES:
            return None
        return self.value_record(t.get_pointee())

    def all_fields(self, record, depth=0):
        """Every field of a record, its bases' and, recursively, those of the
        records it holds by value: the object's own bytes (a view of bytes
        fills them all, not the records its pointers reach)."""
        key = self.key(record)
        if key is None:
            return []
        cached = self.record_cache.get(key)
        if cached is not None:
            return cached
        self.record_cache[key] = []
        found = []
        definition = record.get_definition() or record
        for child in definition.get_children():
            kind = child._kind_id
            if kind == K["FIELD_DECL"]:
                found.append(child)
                inner = self.value_record(child.type)
                if inner is not None and depth < 8:
                    found.extend(self.all_fields(inner, depth + 1))
            elif kind == K["CXX_BASE_SPECIFIER"]:
                base = self.record_of(child.type)
                if base is not None and depth < 8:
                    found.extend(self.all_fields(base, depth + 1))
        self.record_cache[key] = found
        return found

    def write_record(self, record, at, condition=None):
        """Writes a record's own fields; with a condition ("stores", callee,
        index) or ("holds", place), only if the whole program shows the
        callee stores through that parameter or the place (what a function
        returns, a member, a parameter) holds a pointer into bytes."""
        if record is None:
            return
        for field in self.all_fields(record):
            if condition is None:
                self.use("v", self.key(field), at)
            else:
                self.deferred_use(condition, self.key(field), at)

    def aggregate(self, cursor, stack):
        type_ = cursor.type
        record = self.record_of(type_) if type_.get_canonical().kind == ci.TypeKind.RECORD else None
        if record is None:
            # In a template an initialiser list with dependent values has no
            # type of its own: the variable or the function gives it.
            type_ = self.initialised_type(stack)
            if type_ is None or type_.get_canonical().kind in (ci.TypeKind.POINTER,) \
                    or type_.get_canonical().kind in REF_TYPES or type_.get_canonical().kind in ARRAY_TYPES:
                return
            record = self.record_of(type_)
        if record is None:
            return
        items = [c for c in cursor.get_children()]
        if not items:
            return
        definition = record.get_definition() or record
        slots = []
        for child in definition.get_children():
            kind = child._kind_id
            if kind == K["CXX_BASE_SPECIFIER"]:
                slots.append(("base", child))
            elif kind == K["FIELD_DECL"]:
                slots.append(("field", child))
        if record._kind_id == K["UNION_DECL"]:
            slots = [s for s in slots if s[0] == "field"][:1]
        positional = [c for c in items if c._kind_id != K["UNEXPOSED_EXPR"]
                      or not any(g._kind_id == K["MEMBER_REF"] for g in c.get_children())]
        elided = len(positional) > len(slots)
        for index, _ in enumerate(positional):
            if index >= len(slots):
                break
            what, decl = slots[index]
            if what == "base":
                self.write_record(self.record_of(decl.type), cursor)
            else:
                self.use("w", self.key(decl), cursor)
                self.note_held(self.pointer_field(decl), positional[index])
                if elided:
                    self.write_record(self.value_record(decl.type), cursor)

    def initialised_type(self, stack):
        child = stack[-1]
        for i in range(len(stack) - 2, -1, -1):
            kind = stack[i]._kind_id
            if kind in TRANSPARENT:
                child = stack[i]
                continue
            if kind == K["VAR_DECL"]:
                return stack[i].type
            if kind in (K["CALL_EXPR"], K["CXX_FUNCTIONAL_CAST_EXPR"]) and stack[i].referenced is None:
                # T{...} with dependent values: a construction of T.
                return stack[i].type
            if kind == K["BINARY_OPERATOR"]:
                # x = {...}: the type of x.
                left = next(iter(stack[i].get_children()), None)
                if left is not None and left.hash != child.hash:
                    return left.type
                return None
            if kind == K["RETURN_STMT"]:
                for outer in reversed(stack[:i]):
                    if outer._kind_id == K["LAMBDA_EXPR"]:
                        return None
                    if outer._kind_id in FUNCTION_KINDS:
                        return outer.result_type
            return None
        return None

    def byte_sinks(self, cursor):
        """A call that stores bytes into an object: memcpy and its kind into
        their destination, and a function of the tree into the pointer it
        takes as bytes when its body stores through that parameter (decided
        over the whole program: a function that frees or keeps the pointer
        stores nothing)."""
        target = cursor.referenced
        if target is None:
            return
        name = target.spelling
        args = list(cursor.get_arguments())
        if name == "bit_cast":
            self.write_record(self.value_record(cursor.type), cursor)
            return
        sink = BYTE_SINKS.get(name)
        external = self.key(target) is None
        if sink is not None and sink < len(args) and external:
            self.write_bytes(args[sink], None)
            self.note_param_store(args[sink], None)
            self.byte_template()
        params = list(target.get_arguments()) if target._kind_id in FUNCTION_KINDS \
            or target._kind_id == K["CONSTRUCTOR"] else []
        offset = 1 if self.is_member_operator(cursor, target, args, params) else 0
        callee = None if external else self.function_key(target)
        for index, arg in enumerate(args):
            p = index - offset
            if callee is not None and 0 <= p < len(params) and self.void_pointer(params[p].type):
                self.note_held(("param", callee[:2], p), arg)
            if 0 <= p < len(params) and self.is_byte_pointer(params[p].type):
                if callee is None:
                    if name in EXTERNAL_READERS and p == EXTERNAL_READERS[name]:
                        self.write_bytes(arg, None)
                        self.note_param_store(arg, None)
                        self.byte_template()
                    continue
                condition = ("stores", callee[:2], p)
                self.write_bytes(arg, condition)
                self.note_param_store(arg, condition)
                if self.templates:
                    self.cond_templates.add((condition, self.templates[-1]))
        if target._kind_id in FUNCTION_KINDS:
            self.template_call(cursor, target, args, params, offset)

    def template_call(self, cursor, target, args, params, offset):
        """A call of a template's instance: the records it returns and those
        its non-const references and pointers take, for the templates that
        copy bytes into them."""
        template = ci.conf.lib.clang_getSpecializedCursorTemplate(target)
        if template is None:
            parent = target.semantic_parent
            if parent is None or ci.conf.lib.clang_getSpecializedCursorTemplate(parent) is None:
                return
            template = target
        tkey = self.key(template.canonical)
        if tkey is None:
            return
        # The record it returns, by value or as a pointer into the bytes.
        returned = cursor.type.get_canonical().kind
        records = [self.record_of(cursor.type)] if returned in (ci.TypeKind.RECORD, ci.TypeKind.POINTER) else []
        for index, param in enumerate(params):
            t = param.type.get_canonical()
            if (t.kind in REF_TYPES or t.kind == ci.TypeKind.POINTER) \
                    and not t.get_pointee().is_const_qualified():
                records.append(self.record_of(t))
        loc = cursor.location
        if loc.file is None:
            return
        rel = self.relpath(loc.file.name)
        if not rel or (self.origin_filter == "t" and self.origin(rel) == "p"):
            return
        for record in records:
            if record is None:
                continue
            rkey = self.key(record)
            if rkey is None or (tkey[:2], rkey[:2], self.owner()) in self.template_calls:
                continue
            self.template_calls[(tkey[:2], rkey[:2], self.owner())] = [
                (self.key(f)[:2], self.origin(rel), rel, loc.line, loc.offset)
                for f in self.all_fields(record) if self.key(f) is not None]

    def is_byte_pointer(self, type_):
        t = type_.get_canonical()
        if t.kind != ci.TypeKind.POINTER:
            return False
        pointee = t.get_pointee()
        if pointee.is_const_qualified():
            return False
        spelled = pointee.get_canonical().spelling
        return spelled in BYTE_TYPES

    @staticmethod
    def void_pointer(type_):
        t = type_.get_canonical()
        return t.kind == ci.TypeKind.POINTER and t.get_pointee().get_canonical().kind == ci.TypeKind.VOID

    @staticmethod
    def holds_bytes(type_):
        """A pointer to raw data: bytes (char, uint8_t, std::byte) or words
        of a built-in type (an int32 array a table hands out), const or
        not; not a void pointer, nor one to a record."""
        t = type_.get_canonical()
        if t.kind != ci.TypeKind.POINTER:
            return False
        pointee = t.get_pointee().get_canonical()
        if pointee.kind in SCALAR_KINDS:
            return True
        spelled = pointee.spelling.replace("const ", "").replace("volatile ", "")
        return spelled in BYTE_TYPES and pointee.kind != ci.TypeKind.VOID

    def write_bytes(self, arg, condition):
        """Bytes go into the record the destination expression points to
        (or the object whose address it takes), through its casts and
        parentheses; with a condition, only if the callee stores them."""
        cursor = arg
        for _ in range(8):
            self.write_record(self.pointee_record(cursor.type), arg, condition)
            kind = cursor._kind_id
            if kind in TRANSPARENT or kind in CAST_KINDS:
                children = [c for c in cursor.get_children() if c._kind_id != K["TYPE_REF"]]
                if not children:
                    return
                cursor = children[-1]
            elif kind == K["UNARY_OPERATOR"]:
                children = list(cursor.get_children())
                if not children:
                    return
                cursor = children[0]
                self.write_record(self.value_record(cursor.type), arg, condition)
                return
            else:
                return

    def source_of(self, expr):
        """What the pointer an expression gives points into: "bytes" for a
        buffer (a byte pointer, through casts, or the bytes past a record
        reached by arithmetic on its pointer), a place whose pointer it is
        (("fn", key) what a function returns, ("field", key) a member,
        ("param", key, index) a parameter: bytes if anything puts bytes
        there), None for what is no pointer into bytes (an object's
        address, a local of no such value)."""
        node = expr
        for _ in range(16):
            if node is None:
                return None
            kind = node._kind_id
            if kind == K["UNARY_OPERATOR"] and self.text_at(node, 1) == b"&":
                # The address of an element of an array is into its data;
                # that of one variable or member is an object's.
                inner = self.bare(next(iter(node.get_children()), None))
                if inner is None or inner._kind_id != K["ARRAY_SUBSCRIPT_EXPR"]:
                    return None
            if self.holds_bytes(node.type):
                return "bytes"
            if kind in TRANSPARENT or kind in CAST_KINDS:
                node = self.bare_operand(node)
            elif kind == K["BINARY_OPERATOR"]:
                first = next(iter(node.get_children()), None)
                if first is not None and first.type.get_canonical().kind == ci.TypeKind.POINTER:
                    return "bytes"  # past an object: only a buffer holds more
                return None
            elif kind == K["CONDITIONAL_OPERATOR"]:
                # c ? p : nullptr: what the branches give, the first that is
                # a pointer into something.
                for branch in list(node.get_children())[1:]:
                    found = self.source_of(branch)
                    if found is not None:
                        return found
                return None
            elif kind == K["CALL_EXPR"]:
                target = node.referenced
                if target is None or target._kind_id not in FUNCTION_KINDS:
                    return None
                key = self.function_key(target)
                return ("fn", key[:2]) if key is not None else None
            elif kind == K["MEMBER_REF_EXPR"]:
                target = node.referenced
                if target is None or target._kind_id != K["FIELD_DECL"]:
                    return None
                key = self.key(target.canonical)
                return ("field", key[:2]) if key is not None else None
            elif kind == K["DECL_REF_EXPR"]:
                decl = node.referenced
                if decl is None:
                    return None
                if decl._kind_id == K["PARM_DECL"]:
                    return self.param_place(decl)
                if decl._kind_id != K["VAR_DECL"]:
                    return None
                parent = decl.semantic_parent
                if parent is None or parent._kind_id not in FUNCTION_KINDS | {K["CONSTRUCTOR"], K["DESTRUCTOR"]}:
                    return None
                node = self.last_child(decl)
            else:
                return None
        return None

    def param_place(self, decl):
        """("param", function, index) of a parameter, else None."""
        function = decl.semantic_parent
        if function is None or (function._kind_id not in FUNCTION_KINDS and function._kind_id != K["CONSTRUCTOR"]):
            return None
        key = self.function_key(function)
        if key is None:
            return None
        for index, param in enumerate(function.get_arguments()):
            if param.hash == decl.hash or param.spelling == decl.spelling:
                return ("param", key[:2], index)
        return None

    def note_held(self, place, value):
        """The place (a member, a parameter, what a function returns) is
        given the pointer the value expression gives."""
        if place is None or value is None:
            return
        source = self.source_of(value)
        if source == "bytes":
            self.byte_facts.add(("bytes", place, None))
        elif source is not None:
            self.byte_facts.add(("edge", place, source))

    def pointer_field(self, decl):
        """The place of a member holding a pointer, else None."""
        if decl is None or decl._kind_id != K["FIELD_DECL"] or \
                decl.type.get_canonical().kind != ci.TypeKind.POINTER:
            return None
        key = self.key(decl.canonical)
        return ("field", key[:2]) if key is not None else None

    def bare_operand(self, node):
        children = [c for c in node.get_children() if c._kind_id != K["TYPE_REF"]]
        return children[-1] if children else None

    def view(self, cursor, record):
        """A cast of a pointer onto a record: a view of bytes just read
        (a buffer's, a table reader's row) writes the record's own fields;
        a pointer handed around (a context, a blackboard's entry) only
        reads. True for a view of bytes (a template's: of its parameter
        type's record too)."""
        source = self.source_of(self.bare_operand(cursor))
        if source == "bytes":
            self.write_record(record, cursor)
            return True
        if source is not None and record is not None:
            self.write_record(record, cursor, ("holds", source))
        return False

    def view_cast(self, cursor):
        t = cursor.type.get_canonical()
        if t.kind == ci.TypeKind.POINTER or t.kind in REF_TYPES:
            record = self.pointee_record(t)
            if t.kind in REF_TYPES:
                operand = self.bare(self.bare_operand(cursor))
                if operand is not None and operand.type.get_canonical().spelling.replace(
                        "const ", "") in BYTE_TYPES - {"void"}:
                    self.write_record(record, cursor)  # a byte of a buffer viewed as a record
                    self.byte_template()
                return
            if self.view(cursor, record) and cursor._kind_id == K["CXX_REINTERPRET_CAST_EXPR"]:
                self.byte_template()

    @staticmethod
    def last_child(cursor):
        last = None
        for last in cursor.get_children():
            pass
        return last

    @staticmethod
    def bare(node):
        """The expression under implicit conversions and parentheses."""
        while node is not None and node._kind_id in TRANSPARENT:
            node = next(iter(node.get_children()), None)
        return node

    def returned_view(self, cursor):
        """static_cast<T*> of a void pointer: a view when the pointer is
        bytes just read (a table's row reader's, a buffer's), not when it
        is one handed around."""
        t = cursor.type.get_canonical()
        if t.kind != ci.TypeKind.POINTER:
            return
        operand = self.bare(self.last_child(cursor))
        if operand is None:
            return
        source = operand.type.get_canonical()
        if source.kind != ci.TypeKind.POINTER or source.get_pointee().kind != ci.TypeKind.VOID:
            return
        self.view(cursor, self.pointee_record(t))

    def note_param_store(self, arg, condition):
        """Bytes stored through the pointer an argument gives: when it is a
        byte-pointer parameter of the function being walked (through casts,
        arithmetic and a local it initialises), that function stores
        through that parameter, always or as the callee does."""
        param = self.param_root(arg)
        if param is None:
            return
        if condition is None:
            self.param_facts.add(("store", param, None))
        else:
            self.param_facts.add(("edge", param, condition[1:]))

    def param_root(self, expr):
        node = expr
        for _ in range(16):
            if node is None:
                return None
            kind = node._kind_id
            if kind in TRANSPARENT or kind in CAST_KINDS:
                node = self.bare_operand(node)
            elif kind == K["BINARY_OPERATOR"] or kind == K["ARRAY_SUBSCRIPT_EXPR"]:
                node = next(iter(node.get_children()), None)
            elif kind == K["UNARY_OPERATOR"]:
                node = next(iter(node.get_children()), None)
            elif kind == K["DECL_REF_EXPR"]:
                decl = node.referenced
                if decl is None:
                    return None
                if decl._kind_id == K["PARM_DECL"]:
                    place = self.param_place(decl)
                    return place[1:] if place is not None else None
                if decl._kind_id != K["VAR_DECL"]:
                    return None
                parent = decl.semantic_parent
                if parent is None or parent._kind_id not in FUNCTION_KINDS | {K["CONSTRUCTOR"]}:
                    return None
                node = self.last_child(decl)
            else:
                return None
        return None

    def stored_through(self, cursor, stack):
        """A byte pointer (a parameter or a local it initialises) indexed or
        dereferenced to be written: its function stores through it."""
        t = cursor.type.get_canonical()
        if t.kind != ci.TypeKind.POINTER or t.get_pointee().is_const_qualified() or \
                t.get_pointee().get_canonical().spelling not in BYTE_TYPES:
            return
        for i in range(len(stack) - 2, -1, -1):
            kind = stack[i]._kind_id
            if kind in TRANSPARENT or kind in CAST_KINDS:
                continue
            if kind == K["BINARY_OPERATOR"]:
                op = self.text_after(stack[i + 1], 1)
                if op in (b"+", b"-"):
                    continue  # arithmetic on the pointer
                return
            if kind == K["ARRAY_SUBSCRIPT_EXPR"] or (kind == K["UNARY_OPERATOR"] and
                                                     self.text_at(stack[i], 1) == b"*"):
                if "w" in self.uses_of(stack, i, False, 0):
                    self.note_param_store(cursor, None)
            return

    def binding(self, cursor):
        """A structured binding by non-const reference writes through to the
        fields of the bound object."""
        t = cursor.type.get_canonical()
        if t.kind in REF_TYPES and not t.get_pointee().is_const_qualified():
            self.write_record(self.record_of(t), cursor)
