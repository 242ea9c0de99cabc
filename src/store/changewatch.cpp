#include "store/changewatch.h"

#include "store/database.h"
#include "store/engine.h"

ChangeWatch::ChangeWatch(const Database& db, QObject* parent) : QObject(parent), m_db(db) {
    // Within two seconds of another's commit the window shows it: the wait for the next look,
    // then the reading anew.
    m_timer.setInterval(db.engine().changeWatching().lookEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &ChangeWatch::look);
    m_timer.start();
    look(); // the mark to compare with; starts listening on the server
}

void ChangeWatch::look() {
    const Result<qint64> mark = m_db.changeMark();
    if (!mark) {
        const bool silent = mark.is(ErrorKind::Busy) && m_db.engine().changeWatching().busyIsSilence;
        if (mark.status().is(ErrorKind::Io) && !m_lost) {
            m_lost = true;
            m_silent = false;
            emit connectionLost(mark.error());
        } else if (silent && !m_silent && !m_lost) {
            m_silent = true;
            emit serverSilent(mark.error());
        }
        return;
    }
    if (m_lost) {
        m_lost = false;
        emit connectionBack();
    } else if (m_silent) {
        m_silent = false;
        emit serverAnswering();
    }
    const bool changed = m_mark && *m_mark != *mark;
    m_mark = *mark;
    if (changed)
        emit changedElsewhere();
}
