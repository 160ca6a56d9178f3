#pragma once

class ApiStub;

/// The clients as the server answers them: each with its documents, its rental count, what it
/// paid and still owes, and its author; the "search", column and "typeClient" filters of
/// "/api/clients".
void installClientRoutes(ApiStub &stub);
