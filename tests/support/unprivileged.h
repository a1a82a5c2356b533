// Tests that need a process of their own: permission checks, which root passes every one of (so
// where the test process is root, that part of a test runs in a child that has become the
// unprivileged user nobody), and file systems mounted for one test.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

constexpr uid_t NOBODY = 65534;

// Runs `body` in a forked child and returns what it returns (by the tests' custom, the faults it
// found: "" when all held); "?" when the child died.
std::string in_child(const std::function<std::string()>& body);
// Runs `body` right here when this process is not root, else in a forked child that has given up
// root for nobody; "!" when the child could not become nobody.
std::string unprivileged(const std::function<std::string()>& body);
// Makes nobody the owner of `path` where the tests run as root, so that the child can use what a
// test made; elsewhere the files are the test user's already.
void give_to_nobody(const std::string& path);
// In a forked child (in_child): gives this process mounts of its own, so that it may mount a
// tmpfs that no one else sees; as root a mount namespace, else a user namespace with it in which
// this user is root. False where the system does not allow it.
bool private_mounts();
