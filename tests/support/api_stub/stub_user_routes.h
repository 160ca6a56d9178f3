#pragma once

class ApiStub;

/// The agency's users and its audit trail as the server keeps them: the "search" and column
/// filters of "/api/users", and one "/api/audit_logs" entry per accepted write and sign-in, in the
/// tenant where it happened, signed with the requesting account.
void installUserRoutes(ApiStub &stub);
