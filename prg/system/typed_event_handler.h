// stxx::typed_event_handler<E>: the base of every event receiver. Each event
// type has one process-wide, singly linked list of receivers; a receiver
// links itself at the head when constructed (the newest is called first) and
// unlinks itself when destroyed.
//
// No lock: a list is changed and raised by one thread at a time. During a
// raise a receiver may unlink itself; it must not unlink the others.
#pragma once

namespace stxx {

template <class E>
class typed_event_handler {
public:
    typed_event_handler() : m_next(s_head) { s_head = this; }
    virtual ~typed_event_handler() { unlink(); }
    typed_event_handler(const typed_event_handler&) = delete;
    typed_event_handler& operator=(const typed_event_handler&) = delete;

    virtual void Handle(const E& event) = 0;

    // Calls Handle on every linked receiver, newest first. The next link is
    // taken before each call, so a receiver may unlink or destroy itself in
    // its own Handle (reading its link afterwards would follow freed memory,
    // or loop on the self link of an unlinked receiver).
    static void raise(const E& event)
    {
        for (typed_event_handler* h = s_head; h != nullptr;) {
            typed_event_handler* next = h->m_next;
            h->Handle(event);
            h = next;
        }
    }

    bool is_linked() const { return m_next != this; }

    // Takes the receiver off the list; a receiver not on it is left alone.
    void unlink()
    {
        if (m_next == this)
            return;
        for (typed_event_handler** link = &s_head; *link != nullptr; link = &(*link)->m_next) {
            if (*link == this) {
                *link = m_next;
                break;
            }
        }
        m_next = this;
    }

private:
    typed_event_handler* m_next;  // next receiver; itself when not linked
    static inline typed_event_handler* s_head = nullptr;
};

}  // namespace stxx
