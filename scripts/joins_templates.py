"""What scripts/joins binds a template's dependent names to: the types the
program instantiates each template with. The unit side (a mixin of the
walker) records the templates being walked around each dependent name, the
template arguments of every specialisation the program names (a function
template's call, a class template in a type), the templates a template's
body names (their arguments follow its own), and the members and bases of
the records; the whole-program side binds each dependent name to the
members of that name of the argument types (their bases too), and falls
back to every function of the name where it cannot tell the types (a
generic lambda's parameter, a name no argument type holds)."""
import ctypes

from joins_clang import FUNCTION_KINDS, K, RECORD_KINDS, REF_TYPES, ARRAY_TYPES, ci

CLASS_TEMPLATES = {K["CLASS_TEMPLATE"], K["CLASS_TEMPLATE_PARTIAL_SPECIALIZATION"]}
# A generic lambda's context: its parameters' types are not known here.
UNKNOWN = "?"
TYPE_ARGUMENT = 1  # CXTemplateArgumentKind_Type
# The same function without the bindings' check of the kind.
_argument_kind = ctypes.CFUNCTYPE(ctypes.c_int, ci.Cursor, ctypes.c_uint)(
    ("clang_Cursor_getTemplateArgumentKind", ci.conf.lib))


def strip_indirection(t):
    """The type a canonical type names through pointers, references and
    arrays (at most six of them)."""
    for _ in range(6):
        if t.kind == ci.TypeKind.POINTER or t.kind in REF_TYPES:
            t = t.get_pointee().get_canonical()
        elif t.kind in ARRAY_TYPES:
            t = t.element_type.get_canonical()
        else:
            break
    return t


class TemplateBinding:
    """A mixin of the unit walker: needs self.key, self.qualified and
    self.owner."""

    def init_templates(self):
        self.contexts = []            # the templates (USRs) around the walk, UNKNOWN for a generic lambda
        self.dependent_calls = set()  # (name, contexts, owner, file, line, offset)
        self.spec_args = set()        # (template USR, record USR): a specialisation's argument
        self.template_edges_named = set()  # (template USR, template USR its body names)
        self.members = set()          # (record USR, short name, function key)
        self.record_bases = set()     # (record USR, base record USR)
        self.record_fields = set()    # (record USR, record USR a member holds or points to)
        self.template_names = {}      # USR -> qualified name
        self.partials = set()         # (partial specialisation USR, its primary's USR)
        self.type_cache = {}

    def enter_contexts(self, cursor, kind):
        """The contexts a declaration opens: a template, the class templates
        an out-of-line member's record lies in, a generic lambda. Returns
        how many were pushed."""
        pushed = []
        if kind in CLASS_TEMPLATES or kind == K["FUNCTION_TEMPLATE"]:
            usr = self.template_usr(cursor)
            if usr:
                pushed.append(usr)
                if kind == K["FUNCTION_TEMPLATE"]:
                    self.note_parameter_templates(cursor, usr)
                if kind == K["CLASS_TEMPLATE_PARTIAL_SPECIALIZATION"]:
                    primary = ci.conf.lib.clang_getSpecializedCursorTemplate(cursor)
                    if primary is not None and primary.get_usr():
                        self.partials.add((usr, primary.canonical.get_usr()))
        if kind in FUNCTION_KINDS or kind in (K["CONSTRUCTOR"], K["DESTRUCTOR"]):
            parent = cursor.semantic_parent
            while parent is not None and parent._kind_id in RECORD_KINDS:
                if parent._kind_id in CLASS_TEMPLATES:
                    usr = self.template_usr(parent)
                    if usr and usr not in self.contexts:
                        pushed.append(usr)
                parent = parent.semantic_parent
        elif kind == K["LAMBDA_EXPR"] and self.generic_lambda(cursor):
            pushed.append(UNKNOWN)
        self.contexts.extend(pushed)
        return len(pushed)

    def note_parameter_templates(self, cursor, usr):
        """A function template's parameter of a dependent specialisation
        (`Property<T>* p`): the class template it names is one of the types
        its dependent calls (`p->SetMaximum(v)`) reach."""
        for child in cursor.get_children():
            if child._kind_id != K["PARM_DECL"]:
                continue
            t = child.type
            for _ in range(4):
                if t.kind == ci.TypeKind.POINTER or t.kind in REF_TYPES:
                    t = t.get_pointee()
                else:
                    break
            decl = t.get_declaration()
            if decl is None or decl._kind_id not in RECORD_KINDS:
                continue
            template = ci.conf.lib.clang_getSpecializedCursorTemplate(decl)
            named = (template if template is not None else decl).canonical.get_usr()
            if named:
                self.spec_args.add((usr, named))

    def leave_contexts(self, count):
        if count:
            del self.contexts[-count:]

    def template_usr(self, cursor):
        usr = cursor.canonical.get_usr()
        if usr and usr not in self.template_names and self.key(cursor) is not None:
            self.template_names[usr] = self.qualified(cursor, False)
        return usr

    @staticmethod
    def generic_lambda(cursor):
        for child in cursor.get_children():
            if child._kind_id == K["PARM_DECL"]:
                spelled = child.type.spelling
                if "auto" in spelled or "type-parameter" in child.type.get_canonical().spelling:
                    return True
        return False

    def dependent_call(self, name, cursor, member):
        """A dependent name at the cursor, inside the templates being walked:
        a member's (`x.Update()`, `Kind::Build`) or an unqualified one's
        (`Update(x)`, found among the free functions)."""
        loc = cursor.location
        if loc.file is None:
            return
        rel = self.relpath(loc.file.name)
        if not rel or self.origin(rel) != "p" or self.origin_filter != "p":
            return
        self.dependent_calls.add((name, tuple(self.contexts), member, self.owner(), rel, loc.line, loc.offset))

    def note_member(self, cursor, key):
        """A function declared in a record: found by its name on that record."""
        parent = cursor.semantic_parent
        if parent is None or parent._kind_id not in RECORD_KINDS:
            return
        usr = parent.canonical.get_usr()
        if usr:
            self.members.add((usr, cursor.spelling, key[:2]))

    def note_field(self, cursor):
        """A member of a record: a dependent call through it
        (`filament->parts->GetSlot()`) reaches its type's members."""
        parent = cursor.semantic_parent
        if parent is None or parent._kind_id not in RECORD_KINDS:
            return
        usr = parent.canonical.get_usr()
        if usr:
            for record in self.records_in(cursor.type):
                self.record_fields.add((usr, record))

    def note_base(self, cursor, stack):
        """A base specifier: the record's members include the base's."""
        if len(stack) < 2 or stack[-2]._kind_id not in RECORD_KINDS:
            return
        usr = stack[-2].canonical.get_usr()
        if not usr:
            return
        for base in self.records_in(cursor.type):
            self.record_bases.add((usr, base))
        self.note_type(cursor.type)

    def records_in(self, type_, depth=0):
        """The records a type names: the record (through pointers, references
        and arrays), the template of a specialisation and, recursively, the
        records its arguments name (a smart pointer's pointee, a mixin's
        base)."""
        found = set()
        if depth > 4:
            return found
        t = type_.get_canonical()
        t = strip_indirection(t)
        if t.kind != ci.TypeKind.RECORD:
            return found
        decl = t.get_declaration()
        if decl is None or decl._kind_id not in RECORD_KINDS:
            return found
        usr = decl.canonical.get_usr()
        if usr:
            found.add(usr)
        template = ci.conf.lib.clang_getSpecializedCursorTemplate(decl)
        if template is not None and template.get_usr():
            found.add(template.canonical.get_usr())
        for i in range(max(0, t.get_num_template_arguments())):
            argument = t.get_template_argument_type(i)
            if argument.kind != ci.TypeKind.INVALID:
                found |= self.records_in(argument, depth + 1)
        return found

    def note_type(self, type_, depth=0):
        """Every specialisation of a template of the tree a type names (in
        its arguments too): its arguments' records bind its dependent names."""
        if depth > 4:
            return
        t = type_.get_canonical()
        spelled = t.spelling
        if depth == 0:
            if spelled in self.type_cache:
                return
            self.type_cache[spelled] = True
        t = strip_indirection(t)
        if t.kind != ci.TypeKind.RECORD:
            return
        count = t.get_num_template_arguments()
        if count <= 0:
            return
        decl = t.get_declaration()
        template = ci.conf.lib.clang_getSpecializedCursorTemplate(decl) if decl is not None else None
        usr = self.template_usr(template) if template is not None and self.key(template) is not None else None
        for i in range(count):
            argument = t.get_template_argument_type(i)
            if argument.kind == ci.TypeKind.INVALID:
                continue
            if usr:
                for record in self.records_in(argument):
                    self.spec_args.add((usr, record))
            self.note_type(argument, depth + 1)

    def note_function_spec(self, target):
        """A call of a function template's specialisation (its arguments
        deduced or named) or of a member of a class template's one."""
        if target._kind_id == K["FUNCTION_TEMPLATE"]:
            # A dependent call of a function template in a template's body:
            # its arguments are the enclosing template's.
            if self.key(target) is not None:
                usr = self.template_usr(target)
                for context in self.contexts:
                    if context != UNKNOWN:
                        self.template_edges_named.add((context, usr))
            return
        template = ci.conf.lib.clang_getSpecializedCursorTemplate(target)
        if template is not None and template._kind_id == K["FUNCTION_TEMPLATE"] and self.key(template) is not None:
            usr = self.template_usr(template)
            # A member function template's arguments are not told: its
            # parameter and result types hold them.
            for param in list(target.get_arguments()) or []:
                for record in self.records_in(param.type):
                    self.spec_args.add((usr, record))
            for record in self.records_in(target.result_type):
                self.spec_args.add((usr, record))
            for i in range(max(0, target.get_num_template_arguments())):
                # The raw kind: the bindings know no kind past an
                # integral's (a pack is 8).
                if _argument_kind(target, i) != TYPE_ARGUMENT:
                    continue
                argument = target.get_template_argument_type(i)
                for record in self.records_in(argument):
                    self.spec_args.add((usr, record))
                self.note_type(argument)
            for usr_context in self.contexts:
                if usr_context != UNKNOWN:
                    self.template_edges_named.add((usr_context, usr))
        parent = target.semantic_parent
        if parent is not None and parent._kind_id in RECORD_KINDS:
            self.note_type(parent.type)

    def note_explicit_arguments(self, cursor, template):
        """A function template named with its arguments where the bindings
        resolve no specialisation (`&F<T, 0>` in a table): the records and
        templates its template-id spells are its arguments."""
        if self.key(template) is None:
            return
        usr = self.template_usr(template)
        for child in cursor.get_children():
            if child._kind_id not in (K["TYPE_REF"], K["TEMPLATE_REF"]):
                continue
            target = child.referenced
            if target is None:
                continue
            if target._kind_id in RECORD_KINDS:
                named = target.canonical.get_usr()
                if named:
                    self.spec_args.add((usr, named))
            for record in self.records_in(child.type):
                self.spec_args.add((usr, record))

    def note_template_named(self, cursor):
        """A template named inside a template's body: its arguments there are
        the enclosing template's (or made from them)."""
        target = cursor.referenced
        if target is None or not self.contexts:
            return
        if target._kind_id in CLASS_TEMPLATES or target._kind_id == K["FUNCTION_TEMPLATE"]:
            if self.key(target) is None:
                return
            usr = self.template_usr(target)
            for context in self.contexts:
                if context != UNKNOWN:
                    self.template_edges_named.add((context, usr))


def bind(results, functions, short_name):
    """The calls the dependent names make: ({use}, {use}, {key: {template
    names}}) bound to the instantiations' types, and those made only by
    falling back to every function of the name, with the templates whose
    names reach each function that way."""
    args, edges, members, bases, names, partials, calls, fields = results
    field_of = {}
    for record, held in fields:
        field_of.setdefault(record, set()).add(held)
    for partial, primary in partials:
        args.setdefault(partial, set()).update(args.get(primary, ()))
        edges.add((primary, partial))
    # Templates named in one body are often each other's arguments there
    # (Handler<Response<Kind>>): each takes the others as arguments too.
    named_in = {}
    for context, named in edges:
        named_in.setdefault(context, set()).add(named)
    for together in named_in.values():
        for named in together:
            args.setdefault(named, set()).update(together - {named})
    grown = True
    while grown:
        grown = False
        for context, named in edges:
            given = args.get(context, set()) | {context}
            have = args.setdefault(named, set())
            if not given <= have:
                have |= given
                grown = True
    base_of = {}
    for record, base in bases:
        base_of.setdefault(record, set()).add(base)
    by_member = {}
    for record, name, key in members:
        by_member.setdefault((record, name), set()).add(key)
    members_keys = {key for _, _, key in members}
    by_name, free_by_name = {}, {}
    for key, (name, _, _) in functions.items():
        short = short_name(name)
        by_name.setdefault(short, set()).add(key)
        if key not in members_keys:
            free_by_name.setdefault(short, set()).add(key)

    def closure(records):
        seen = set(records)
        todo = list(records)
        while todo:
            for base in base_of.get(todo.pop(), ()):
                if base not in seen:
                    seen.add(base)
                    todo.append(base)
        return seen

    cache = {}
    bound, fallback, reached_by = set(), set(), {}
    for name, contexts, member, owner, rel, line, offset in calls:
        targets = None
        if not member:
            targets = free_by_name.get(name)
        elif contexts and UNKNOWN not in contexts:
            key = (name, contexts)
            targets = cache.get(key)
            if targets is None:
                records = set()
                for context in contexts:
                    # The templates its body names are there too
                    # (`Holder<T>::GetInstance()`).
                    records |= args.get(context, set()) | {context} | named_in.get(context, set())
                found = set()
                reached = closure(records)
                for record in list(reached):
                    reached |= closure(field_of.get(record, ()))
                for record in reached:
                    found |= by_member.get((record, name), set())
                targets = cache[key] = found
        if targets:
            for target in targets:
                bound.add(("p", "call", target, rel, line, offset, owner))
            continue
        where = [names.get(c, "") for c in contexts if c != UNKNOWN]
        where = where[-1] if where else ""
        if UNKNOWN in contexts:
            where = where or (functions[owner][0] if owner in functions else "")
            where = ("a generic lambda in " + where) if where else "a generic lambda"
        for target in by_name.get(name, ()):
            fallback.add(("p", "call", target, rel, line, offset, owner))
            reached_by.setdefault(target, set()).add((where or "code of no template", owner))
    return bound, fallback, reached_by
