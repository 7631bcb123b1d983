#pragma once

// One instance of T for the whole program, made on first use and never destroyed.
template <class T>
class Singleton {
public:
    static T* getInstance() {
        if (!t) t = new T();
        return t;
    }
    static T* t;
};

template <class T>
T* Singleton<T>::t = nullptr;
