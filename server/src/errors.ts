// Failures a person can act on: what went wrong (`error`) and what to do (`hint`). Domain code
// throws them; each boundary (HTTP, command line, MCP) decides how they reach the person.

export class DomainError extends Error {
  constructor(
    readonly error: string,
    readonly hint: string,
  ) {
    super(hint);
  }
}

/** A failure that also names the HTTP status the API answers it with. */
export class ApiError extends DomainError {
  constructor(
    readonly status: number,
    error: string,
    hint: string,
  ) {
    super(error, hint);
  }
}

export const badRequest = (error: string, hint: string) => new ApiError(400, error, hint);
export const refused = (error: string, hint: string) => new ApiError(403, error, hint);
export const notFound = (error: string, hint: string) => new ApiError(404, error, hint);
export const conflict = (error: string, hint: string) => new ApiError(409, error, hint);
