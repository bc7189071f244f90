// Page interface of the OS-information plugin.
import { invoke } from '../core/host';

export function type(): Promise<string> {
  return invoke<string>('plugin:os|os_type');
}

export function locale(): Promise<string | null> {
  return invoke<string | null>('plugin:os|locale');
}
