#pragma once
// Asking again off the window's thread until something answers: the airline or X-Plane at start-up. One thread for the
// whole wait, so that X-Plane sees one client port however long it takes, and a wait that closing ends at once.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Reintento {
public:
    // Whether the request under way must give up (closing, or the wait cancelled).
    using Abandonar = std::function<bool()>;
    // On the thread of its own: waits `periodo`, runs intento, and again until intento returns true or the wait is
    // cancelled (whoever sets Parar5 cancels it too; a request under way gives up on either). tras runs on that thread
    // after every attempt with intento's answer. When the system cannot start the thread nothing is tried, and
    // iniciado() is false.
    Reintento(std::chrono::milliseconds periodo, std::function<bool(const Abandonar&)> intento,
              std::function<void(bool logrado)> tras);
    // Cancels and joins.
    ~Reintento();
    Reintento(const Reintento&) = delete;
    Reintento& operator=(const Reintento&) = delete;

    // No further attempt; one under way gives up its request. Returns at once.
    void cancelar();
    bool iniciado() const { return hilo_.joinable(); }

private:
    bool cancelado();

    std::mutex cerrojo_;
    std::condition_variable despertar_;
    bool cancelado_ = false;
    std::thread hilo_;
};
