"""How scripts/joins tells a read from a write: the uses of an expression
from the parents it stands in (an assignment's left side, a non-const
reference parameter, a non-const method's object, ...), and the source text
it looks at where the bindings do not say which operator a node is."""
from joins_clang import (ARRAY_TYPES, BYTE_SINKS, CAST_KINDS, COMPOUND_OPERATORS, FUNCTION_KINDS,
                         K, REF_TYPES, TRANSPARENT, ci)


class UseContext:
    """A mixin of the unit walker: needs self.texts, a {file: bytes} cache."""

    def text(self, name):
        data = self.texts.get(name)
        if data is None:
            try:
                with open(name, "rb") as f:
                    data = f.read()
            except OSError:
                data = b""
            self.texts[name] = data
        return data

    def skip_blank(self, data, at):
        n = len(data)
        while at < n:
            c = data[at:at + 1]
            if c in b" \t\r\n":
                at += 1
            elif data.startswith(b"//", at):
                end = data.find(b"\n", at)
                at = n if end < 0 else end + 1
            elif data.startswith(b"/*", at):
                end = data.find(b"*/", at + 2)
                at = n if end < 0 else end + 2
            else:
                break
        return at

    def text_after(self, cursor, width):
        end = cursor.extent.end
        if end.file is None:
            return b""
        data = self.text(end.file.name)
        at = self.skip_blank(data, end.offset)
        return data[at:at + width]

    def text_at(self, cursor, width):
        start = cursor.extent.start
        if start.file is None:
            return b""
        data = self.text(start.file.name)
        return data[start.offset:start.offset + width]

    def uses_of(self, stack, i, array, depth):
        """The uses ("r" read, "w" write, "u" a self-update that reads only
        to write) of the expression at stack[i], from its parents."""
        if i == 0 or depth > 16:
            return ("r",)
        node = stack[i]
        parent = stack[i - 1]
        pkind = parent._kind_id
        if pkind in TRANSPARENT:
            if array and i >= 2 and stack[i - 2]._kind_id != K["ARRAY_SUBSCRIPT_EXPR"]:
                # An array decayed to a pointer to its first element, other
                # than to be indexed: a pointer to non-const may write it.
                t = parent.type.get_canonical()
                if t.kind == ci.TypeKind.POINTER and not t.get_pointee().is_const_qualified():
                    outer = self.uses_of(stack, i - 1, False, depth + 1)
                    return ("w",) if outer == ("w",) else ("w", "r")
            return self.uses_of(stack, i - 1, array, depth + 1)
        index = self.child_index(parent, node)
        if pkind == K["BINARY_OPERATOR"]:
            if index == 0:
                op = self.text_after(node, 2)
                if op[:1] == b"=" and op[1:2] != b"=":
                    return ("w",)
                if op == b"->" or op[:2] == b".*":
                    return ("r",)
            elif array:
                # p = m_array: its elements may be written through p.
                return ("w", "r")
            return ("r",)
        if pkind == K["COMPOUND_ASSIGNMENT_OPERATOR"]:
            return ("w", "u") if index == 0 else ("r",)
        if pkind == K["UNARY_OPERATOR"]:
            prefix = parent.extent.start.offset < node.extent.start.offset
            op = self.text_at(parent, 2) if prefix else self.text_after(node, 2)
            if op in (b"++", b"--"):
                return ("w", "u")
            if op[:1] == b"&" and op[1:2] != b"&":
                # Bytes copied to the address write it only.
                outer = self.uses_of(stack, i - 1, False, depth + 1)
                return ("w",) if outer == ("w",) else ("w", "r")
            return ("r",)
        if pkind == K["MEMBER_REF_EXPR"]:
            if self.text_after(node, 2) == b"->":
                return ("r",)
            target = parent.referenced
            if target is None:
                return ("w", "r")
            tkind = target._kind_id
            if tkind == K["CXX_METHOD"]:
                if target.is_static_method() or target.is_const_method():
                    return ("r",)
                return ("w", "r")
            if tkind == K["FIELD_DECL"]:
                # The member of a member may be an array (m_a.v[i] = x).
                inner = parent.type.get_canonical().kind in ARRAY_TYPES
                outer = self.uses_of(stack, i - 1, inner, depth + 1)
                return self.through(outer)
            return ("r",)
        if pkind == K["ARRAY_SUBSCRIPT_EXPR"]:
            if index == 0 and array:
                # An element of an array of arrays is an array again.
                inner = parent.type.get_canonical().kind in ARRAY_TYPES
                return self.through(self.uses_of(stack, i - 1, inner, depth + 1))
            return ("r",)
        if pkind == K["CALL_EXPR"]:
            return self.argument_use(parent, node, array)
        if pkind in (K["VAR_DECL"], K["UNEXPOSED_DECL"]):
            if self.binds_mutable(parent.type, array):
                return ("w", "r")
            return ("r",)
        if pkind == K["CXX_FOR_RANGE_STMT"]:
            loop = next(iter(parent.get_children()), None)
            if loop is not None and loop != node and self.binds_mutable(loop.type, False):
                return ("w", "r")
            return ("r",)
        if pkind == K["RETURN_STMT"]:
            for outer in reversed(stack[:i - 1]):
                okind = outer._kind_id
                if okind == K["LAMBDA_EXPR"]:
                    return ("r",)
                if okind in FUNCTION_KINDS:
                    if self.binds_mutable(outer.result_type, array):
                        return ("w", "r")
                    return ("r",)
            return ("r",)
        if pkind == K["INIT_LIST_EXPR"] and array:
            # An array given to an aggregate's pointer member decays into
            # it: its elements may be written through that pointer.
            slot = self.init_slot(parent, index)
            if slot is not None and slot.kind == ci.TypeKind.POINTER \
                    and not slot.get_pointee().is_const_qualified():
                return ("w", "r")
            return ("r",)
        if pkind == K["CXX_UNARY_EXPR"]:
            return ()  # sizeof, alignof: no use
        if pkind == K["ASM_STMT"]:
            return ("w", "r")  # an asm operand: an output, maybe
        if pkind == K["CONDITIONAL_OPERATOR"]:
            if index == 0:
                return ("r",)
            return self.uses_of(stack, i - 1, array, depth + 1)
        if pkind in CAST_KINDS:
            if self.binds_mutable(parent.type, array):
                return self.uses_of(stack, i - 1, array, depth + 1)
            return ("r",)
        return ("r",)

    def init_slot(self, init_list, index):
        """The canonical type of the member an aggregate initialiser's
        item at index fills (a record without bases), else None."""
        record = self.record_of(init_list.type) if init_list.type.get_canonical().kind == ci.TypeKind.RECORD else None
        if record is None:
            return None
        definition = record.get_definition() or record
        fields = []
        for child in definition.get_children():
            if child._kind_id == K["CXX_BASE_SPECIFIER"]:
                return None
            if child._kind_id == K["FIELD_DECL"]:
                fields.append(child)
        return fields[index].type.get_canonical() if 0 <= index < len(fields) else None

    @staticmethod
    def through(outer):
        """The uses of a record for the uses of one of its members."""
        result = []
        if "w" in outer:
            result.append("w")
        if "r" in outer or "u" in outer:
            result.append("r")
        return tuple(result)

    def binds_mutable(self, type_, array):
        t = type_.get_canonical()
        if t.kind in REF_TYPES:
            return not t.get_pointee().is_const_qualified()
        if array and t.kind == ci.TypeKind.POINTER:
            return not t.get_pointee().is_const_qualified()
        return False

    @staticmethod
    def child_index(parent, node):
        for index, child in enumerate(parent.get_children()):
            if child == node:
                return index
        return -1

    def argument_use(self, call, node, array):
        target = call.referenced
        args = list(call.get_arguments())
        position = -1
        for index, arg in enumerate(args):
            # An argument cursor's parent data differs from the walked
            # child's, so == fails: the node itself is the same.
            if arg.hash == node.hash and arg._kind_id == node._kind_id:
                position = index
                break
        if position < 0:
            return ("r",)  # the callee: a function pointer or object called
        if target is None:
            return ("w", "r")
        tkind = target._kind_id
        if tkind not in FUNCTION_KINDS and tkind != K["CONSTRUCTOR"]:
            return ("w", "r")
        params = list(target.get_arguments())
        if self.is_member_operator(call, target, args, params):
            if position == 0:
                if target.spelling == "operator=":
                    return ("w",)
                if target.spelling in COMPOUND_OPERATORS:
                    return ("w", "u")
                return ("r",) if target.is_const_method() else ("w", "r")
            position -= 1
        sink = BYTE_SINKS.get(target.spelling)
        if sink is not None and position == sink:
            return ("w",)
        if position >= len(params):
            return ("r",)
        if self.binds_mutable(params[position].type, array):
            return ("w", "r")
        return ("r",)

    @staticmethod
    def is_member_operator(call, target, args, params):
        return (target._kind_id == K["CXX_METHOD"] and target.spelling.startswith("operator")
                and len(args) == len(params) + 1)
