// replaced by the POSIX backend
