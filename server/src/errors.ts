// Failures a request can end with: a status and a message a person can act on.

export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly error: string,
    readonly hint: string,
  ) {
    super(hint);
  }
}

export const badRequest = (error: string, hint: string) => new ApiError(400, error, hint);
export const refused = (error: string, hint: string) => new ApiError(403, error, hint);
export const notFound = (error: string, hint: string) => new ApiError(404, error, hint);
export const conflict = (error: string, hint: string) => new ApiError(409, error, hint);
