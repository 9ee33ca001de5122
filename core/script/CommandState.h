// The progress of a script command that spans several idle steps (a card or
// the date panel it waits for). One instance lives in the document; only one
// command is in progress at a time.
#pragma once

class CCommandState {
public:
    // 0 idle; 1 the command's card or date panel is shown and the command
    // waits for it; 2 the date panel has been closed.
    int GetState() const { return m_nState; }
    void SetState(int state) { m_nState = state; }
    // A value the waiting command keeps between its steps.
    int GetValue() const { return m_nValue; }
    void SetValue(int value) { m_nValue = value; }
    // Both fields back to 0.
    void Reset() {
        m_nState = 0;
        m_nValue = 0;
    }

private:
    int m_nState = 0;
    int m_nValue = 0;
};
