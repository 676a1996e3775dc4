#pragma once

namespace corvetta {

// The busy cursor while long work runs in the one thread the windows have: set at once, and
// the windows painted first, so that none stands blank while the work goes on; taken away when
// the object goes, or earlier with done() (before a box is shown).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor() { done(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    void done();

private:
    bool m_on = true;
};

} // namespace corvetta
