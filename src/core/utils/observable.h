#pragma once

/// Sets an observable field and emits its change signal only when the value really changes.
template<class Owner, class T, class Signal>
bool setObservable(Owner *owner, T &field, const T &value, Signal changed)
{
    if (field == value)
        return false;
    field = value;
    emit(owner->*changed)();
    return true;
}
