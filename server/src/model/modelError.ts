import { ApiError } from "../errors";

/** A failure of the model channel; its status is what the HTTP call answers (502 unreachable, 504 timeout, 403 refused). */
export class ModelError extends ApiError {}
