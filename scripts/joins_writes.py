"""The writes scripts/joins finds of whole objects and of initialisers:
aggregates and designated initialisers, bytes copied into an object (memcpy
and its kind, a void or byte pointer parameter, a template that copies
bytes), view casts onto bytes and structured bindings."""
from joins_clang import (ARRAY_TYPES, BYTE_SINKS, BYTE_TYPES, CAST_KINDS, FUNCTION_KINDS, K,
                         RECORD_KINDS, REF_TYPES, TRANSPARENT, ci)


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

    def all_fields(self, record, depth=0):
        """Every field of a record, its bases' and, recursively, those of the
        records it holds (a view of bytes fills them all)."""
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
                inner = self.record_of(child.type)
                if inner is not None and depth < 8:
                    found.extend(self.all_fields(inner, depth + 1))
            elif kind == K["CXX_BASE_SPECIFIER"]:
                base = self.record_of(child.type)
                if base is not None and depth < 8:
                    found.extend(self.all_fields(base, depth + 1))
        self.record_cache[key] = found
        return found

    def write_record(self, record, at):
        if record is None:
            return
        for field in self.all_fields(record):
            self.use("v", self.key(field), at)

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
                if elided:
                    self.write_record(self.record_of(decl.type), cursor)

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
        target = cursor.referenced
        if target is None:
            return
        name = target.spelling
        args = list(cursor.get_arguments())
        if name == "bit_cast":
            self.write_record(self.record_of(cursor.type), cursor)
            return
        sink = BYTE_SINKS.get(name)
        if sink is not None and sink < len(args):
            self.write_bytes(args[sink])
        params = list(target.get_arguments()) if target._kind_id in FUNCTION_KINDS \
            or target._kind_id == K["CONSTRUCTOR"] else []
        offset = 1 if self.is_member_operator(cursor, target, args, params) else 0
        for index, arg in enumerate(args):
            p = index - offset
            if 0 <= p < len(params) and self.is_byte_pointer(params[p].type):
                self.write_bytes(arg)
                self.byte_template()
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

    def write_bytes(self, arg):
        """Bytes go into every record the destination expression points to,
        through its casts and parentheses."""
        cursor = arg
        for _ in range(8):
            self.write_record(self.record_of_pointer(cursor.type), arg)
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
                self.write_record(self.record_of(cursor.type), arg)
                return
            else:
                return

    def record_of_pointer(self, type_):
        t = type_.get_canonical()
        if t.kind != ci.TypeKind.POINTER:
            return None
        return self.record_of(t)

    def view_cast(self, cursor):
        t = cursor.type.get_canonical()
        if t.kind == ci.TypeKind.POINTER or t.kind in REF_TYPES:
            self.write_record(self.record_of(t), cursor)
            if self.templates and cursor._kind_id == K["CXX_REINTERPRET_CAST_EXPR"]:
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
        """static_cast<const T*> of a void pointer that a function returns
        (the call itself, or a local the call initialises) views T onto
        the bytes the function found, as a table's record reader does. A
        void pointer passed in (a callback's context) or held in a member
        is an object handed on, not bytes: no view."""
        t = cursor.type.get_canonical()
        if t.kind != ci.TypeKind.POINTER or not t.get_pointee().is_const_qualified():
            return
        operand = self.bare(self.last_child(cursor))  # after the type's references
        if operand is None:
            return
        source = operand.type.get_canonical()
        if source.kind != ci.TypeKind.POINTER or source.get_pointee().kind != ci.TypeKind.VOID:
            return
        if operand._kind_id == K["DECL_REF_EXPR"]:
            local = operand.referenced
            if local is None or local._kind_id != K["VAR_DECL"]:
                return
            parent = local.semantic_parent
            if parent is None or parent._kind_id not in FUNCTION_KINDS | {K["CONSTRUCTOR"], K["DESTRUCTOR"]}:
                return
            operand = self.bare(self.last_child(local))
        if operand is not None and operand._kind_id == K["CALL_EXPR"]:
            self.write_record(self.record_of(t), cursor)

    def binding(self, cursor):
        """A structured binding by non-const reference writes through to the
        fields of the bound object."""
        t = cursor.type.get_canonical()
        if t.kind in REF_TYPES and not t.get_pointee().is_const_qualified():
            self.write_record(self.record_of(t), cursor)
